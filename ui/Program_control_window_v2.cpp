/*
 * Builds the main window and leads the user through three steps counted in step_: accepting a
 * source file moves from 1 to 2, accepting an output directory moves from 2 to 3, and GO BACK A
 * STEP undoes one. Button and list handlers are queued, so an exception thrown in one reaches the
 * application's notify() from the event loop. The two directories are read from the settings key
 * when the window is built and written back on EXIT or ASSEMBLE. Timer1 fires once to load the
 * instruction set after the event loop starts, and ASSEMBLE builds an assembly_run from that set
 * and the summary window.
 */
#include "Program_control_window_v2.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "File_system_lists.h"
#include "Summary_v2.h"
#include "Window_style.h"

namespace {

using window_style::face;

// Names of the settings values that remember the source and output directories.
const QString source_directory_value = "Source directory";
const QString output_directory_value = "Output directory";
// Height of the texts whose height the design leaves to the window.
constexpr int window_text_height = 11;

// Paths are kept in the file system's local 8-bit encoding, the form passed to chdir and stored in
// the settings.
std::string local_path(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The drive list is set first; set_drive adds the volume's root when it is not among the listed
// volumes.
void show_directory(drive_list& drives, directory_list& directories, const std::string& directory) {
  const QString path = QFile::decodeName(directory.c_str());
  drives.set_drive(drive_list::drive_of(path));
  directories.set_directory(path);
}

QLabel* step_label(QWidget* window, const char* name, const QString& text, const QRect& geometry) {
  QLabel* result = window_style::label(window, name, text, geometry,
                                       window_style::font(face::arial, 13, true, true));
  window_style::set_text_colour(*result, window_style::maroon);
  return result;
}

QLabel* information_label(QWidget* window, const char* name, const QString& text,
                          const QRect& geometry) {
  QLabel* result =
      window_style::label(window, name, text, geometry, window_style::font(face::arial, 11));
  window_style::set_text_colour(*result, window_style::maroon);
  // Hidden until its step is completed; accept_source_file and leave_step_2 show them.
  result->hide();
  return result;
}

QLabel* path_label(QWidget* window, const char* name, const QRect& geometry) {
  QLabel* result =
      window_style::label(window, name, QString(), geometry, window_style::font(face::arial, 11));
  result->setWordWrap(true);
  result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return result;
}

QPushButton* bold_button(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry) {
  return window_style::button(parent, name, text, geometry,
                              window_style::font(face::arial, window_text_height, true));
}

// A template because the three list types share no base below QWidget that also takes the entry
// colours here.
template <class List>
List* place_list(List* list, const char* name, const QRect& geometry, const QColor& colour,
                 const QColor& disabled_text) {
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setFont(window_style::font(face::arial, window_text_height));
  window_style::set_entry_colour(*list, colour, disabled_text);
  return list;
}

void set_enabled(std::initializer_list<QWidget*> controls, bool enabled) {
  for (QWidget* control : controls) control->setEnabled(enabled);
}

}  // namespace

TProgram_control_window_of_KMA::TProgram_control_window_of_KMA(
    instruction_table::library_locations libraries, std::function<void()> terminate)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      libraries_(std::move(libraries)),
      terminate_(std::move(terminate)),
      program_directory_(local_path(QCoreApplication::applicationDirPath()) + "/") {
  setWindowTitle("Brismore.");
  setFixedSize(749, 491);
  window_style::set_background(*this, window_style::grey);
  window_style::set_disabled_text_colour(*this, window_style::grey_text);
  // The controls must exist before the labels are fitted, the handlers connected and the
  // remembered directories shown in the lists.
  create_controls();
  window_style::fit_labels_to_text(*this);
  window_style::mark_focus_from_start(*this);
  connect_handlers();
  read_remembered_directories();
  // The first tick comes only once the event loop runs, so the window appears before the
  // instruction set is loaded.
  Timer1->start();
  window_style::centre_on_screen(*this);
  show();
  Step1_drive_list->setFocus();
}

void TProgram_control_window_of_KMA::create_controls() {
  window_style::banner(this, "Label2", 24, 21);

  Step1_main_label = step_label(this, "Step1_main_label", "Step 1: Select source code file.",
                                QRect(3, 23, 197, 16));
  // Built in this order because each list is handed the one it drives: the file list first, then
  // the directory list that feeds it, then the drive list that moves the directory list.
  Step1_file_list = place_list(new file_list(this), "Step1_file_list", QRect(411, 47, 332, 124),
                               window_style::aqua, window_style::grey_text);
  Step1_directory_list =
      place_list(new directory_list(this, Step1_file_list), "Step1_directory_list",
                 QRect(3, 68, 410, 103), window_style::aqua, window_style::grey_text);
  Step1_drive_list = place_list(new drive_list(this, *Step1_directory_list), "Step1_drive_list",
                                QRect(3, 43, 191, 20), window_style::aqua, window_style::grey_text);
  Step1_selected_file_label = information_label(
      this, "Step1_selected_file_label", "Selected source code file:", QRect(3, 175, 126, 14));
  Source_file = path_label(this, "Source_file", QRect(3, 189, 748, 26));

  Step2_main_label = step_label(this, "Step2_main_label",
                                "Step 2: Select directory for the listing and object files.",
                                QRect(3, 240, 340, 16));
  // No file list follows it: step 2 chooses a directory only.
  Step2_directory_list =
      place_list(new directory_list(this, nullptr), "Step2_directory_list",
                 QRect(192, 260, 429, 106), window_style::olive, window_style::light_grey_text);
  Step2_drive_list =
      place_list(new drive_list(this, *Step2_directory_list), "Step2_drive_list",
                 QRect(3, 260, 191, 20), window_style::olive, window_style::light_grey_text);
  Quick_button =
      window_style::button(this, "Quick_button", "USE THE SOURCE FILE DIRECTORY",
                           QRect(3, 283, 189, 22), window_style::font(face::small_fonts, 8, true));
  Accept_button = bold_button(this, "Accept_button", "ACCEPT DIRECTORY", QRect(624, 260, 124, 21));
  Step2_information_label =
      information_label(this, "Step2_information_label",
                        "Selected object file and listing file directory:", QRect(3, 371, 208, 14));
  Selected_output_directory = path_label(this, "Selected_output_directory", QRect(3, 385, 741, 26));
  // disable_step_2 leaves Selected_output_directory alone, so the chosen path stays enabled and
  // readable through step 3; it is disabled here for the start only.
  disable_step_2();
  Selected_output_directory->setEnabled(false);

  Step3_main_label = step_label(this, "Step3_main_label", "Step 3: Press ASSEMBLE to assemble.",
                                QRect(3, 430, 241, 16));
  Assemble_button = bold_button(this, "Assemble_button", "ASSEMBLE", QRect(3, 452, 73, 21));
  disable_step_3();

  auto* GroupBox1 = new QGroupBox("Alternative controls", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(545, 434, 198, 52);
  GroupBox1->setFont(window_style::font(face::arial, window_text_height));
  Go_back_a_step_button =
      bold_button(GroupBox1, "Go_back_a_step_button", "GO BACK A STEP", QRect(13, 20, 106, 22));
  Exit_button = bold_button(GroupBox1, "Exit_button", "EXIT", QRect(152, 20, 38, 22));

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Timer1Timer stops the timer at its first timeout, so it fires once, about 10 ms after the loop
  // starts.
  Timer1->setInterval(10);

  // Chains the tab order: Step1_drive_list, then each listed control in turn, ending at
  // Exit_button.
  QWidget* previous = Step1_drive_list;
  for (QWidget* next : std::initializer_list<QWidget*>{
           Step1_directory_list, Step1_file_list, Step2_drive_list, Step2_directory_list,
           Accept_button, Quick_button, Assemble_button, Go_back_a_step_button, Exit_button}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

void TProgram_control_window_of_KMA::connect_handlers() {
  // Queued: a handler runs from the event loop, so that an exception it throws reaches the
  // application's notify() without unwinding through the widgets' own event handling.
  constexpr auto queued = Qt::QueuedConnection;
  connect(Step1_file_list, &QAbstractItemView::doubleClicked, this,
          &TProgram_control_window_of_KMA::Step1_file_listDblClick, queued);
  connect(Step1_file_list, &file_list::key_typed, this,
          &TProgram_control_window_of_KMA::Step1_file_listKeyPress, queued);
  connect(Accept_button, &QPushButton::clicked, this,
          &TProgram_control_window_of_KMA::Accept_buttonClick, queued);
  connect(Quick_button, &QPushButton::clicked, this,
          &TProgram_control_window_of_KMA::Quick_buttonClick, queued);
  connect(Go_back_a_step_button, &QPushButton::clicked, this,
          &TProgram_control_window_of_KMA::Go_back_a_step_buttonClick, queued);
  connect(Exit_button, &QPushButton::clicked, this,
          &TProgram_control_window_of_KMA::Exit_buttonClick, queued);
  connect(Assemble_button, &QPushButton::clicked, this,
          &TProgram_control_window_of_KMA::Assemble_buttonClick, queued);
  // Left direct: a timer's timeout already arrives from the event loop.
  connect(Timer1, &QTimer::timeout, this, &TProgram_control_window_of_KMA::Timer1Timer);
}

void TProgram_control_window_of_KMA::read_remembered_directories() {
  // Both default to the program directory, which stays in force when the settings key cannot be
  // opened.
  source_directory_ = program_directory_;
  output_directory_ = program_directory_;
  if (registry_.open_key(true)) {
    read_remembered_directory(source_directory_value, source_directory_, *Step1_drive_list,
                              *Step1_directory_list);
    read_remembered_directory(output_directory_value, output_directory_, *Step2_drive_list,
                              *Step2_directory_list);
    registry_.close_key();
    return;
  }
  // The settings could not be opened: both steps start at the program directory and nothing is
  // written.
  show_directory(*Step1_drive_list, *Step1_directory_list, program_directory_);
  show_directory(*Step2_drive_list, *Step2_directory_list, program_directory_);
}

// A remembered directory that no longer exists gives way to the program directory; the stale
// value stays until the directories are saved next.
void TProgram_control_window_of_KMA::read_remembered_directory(const QString& name,
                                                               std::string& directory,
                                                               drive_list& drives,
                                                               directory_list& directories) {
  // A value not yet stored is created holding the program directory, and `directory` keeps the
  // default the caller set.
  if (!registry_.value_exists(name)) {
    registry_.write_string(name, program_directory_);
  } else {
    directory = registry_.read_string(name);
    // chdir tests that the remembered directory still exists; it also changes the process's
    // working directory when it succeeds.
    if (::chdir(directory.c_str()) != 0) directory = program_directory_;
  }
  show_directory(drives, directories, directory);
}

QString TProgram_control_window_of_KMA::drive_of_current_step() const {
  // In step 2 or 3 this is the step-2 list's drive, as its lists are the ones in use there.
  return step_ == 1 ? Step1_drive_list->drive() : Step2_drive_list->drive();
}

void TProgram_control_window_of_KMA::clean_up_after_fatal_error() {
  // Nothing to clean up when ASSEMBLE has not yet started a run.
  if (run_) run_->clean_up_after_fatal_error();
}

void TProgram_control_window_of_KMA::Step1_file_listDblClick() {
  accept_source_file();
}

void TProgram_control_window_of_KMA::Step1_file_listKeyPress(int key) {
  // Space, Return and keypad Enter all accept the current file; the list has already handled the
  // key, so an arrow key only moves the focus mark.
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) accept_source_file();
}

void TProgram_control_window_of_KMA::Accept_buttonClick() {
  leave_step_2(Step2_directory_list->directory());
}

// The step-2 lists are moved to the source directory too, so going back from step 3 shows that
// directory there.
void TProgram_control_window_of_KMA::Quick_buttonClick() {
  Step2_drive_list->set_drive(Step1_drive_list->drive());
  Step2_directory_list->set_directory(Step1_directory_list->directory());
  leave_step_2(Step1_directory_list->directory());
}

void TProgram_control_window_of_KMA::Go_back_a_step_buttonClick() {
  switch (step_) {
    // In step 1 there is nothing to undo; only the focus returns to the drive list.
    case 1:
      Step1_drive_list->setFocus();
      break;
    case 2:
      disable_step_2();
      Step2_information_label->hide();
      enable_step_1_controls(true);
      Step1_selected_file_label->hide();
      // The shown file name is cleared; source_file_name_ is overwritten when a file is accepted
      // again.
      Source_file->clear();
      --step_;
      Step1_drive_list->setFocus();
      break;
    case 3:
      // enable_step_2 also clears the shown output directory and moves the focus to the step-2
      // drive list.
      disable_step_3();
      enable_step_2();
      Step2_information_label->hide();
      --step_;
      break;
  }
}

void TProgram_control_window_of_KMA::Exit_buttonClick() {
  // The directories are saved before the program ends.
  save_directories();
  terminate_();
}

void TProgram_control_window_of_KMA::Assemble_buttonClick() {
  // The control window is disabled and hidden while the summary window shows the run.
  setEnabled(false);
  hide();
  save_directories();
  summary_window_->setEnabled(true);
  summary_window_->show();
  summary_window_->raise();
  summary_window_->activateWindow();
  // instructions_.value() throws std::bad_optional_access if Timer1 has not yet loaded the
  // instruction set; the exception reaches the error report. The run is kept in run_ so
  // clean_up_after_fatal_error can reach it.
  run_ = std::make_unique<assembly_run>(instructions_.value(), *summary_window_, source_access_,
                                        output_store_);
  run_->assemble(source_file_name_, source_directory_, output_directory_);
}

void TProgram_control_window_of_KMA::Timer1Timer() {
  Timer1->stop();
  // Loads once, from the library locations given to the constructor.
  instructions_ = instruction_table::load_instruction_set(libraries_);
}

// With no file selected there is nothing to accept: the run would only fail to open it.
void TProgram_control_window_of_KMA::accept_source_file() {
  const QString selected = Step1_file_list->file_name();
  // With no file selected there is nothing to accept: the run would only fail to open it.
  if (selected.isEmpty()) return;
  Source_file->setText(selected);
  source_file_name_ = local_path(selected);
  // Keeps only the name: "/home/u/prog.asm" has its last '/' at 7, so 8 characters are erased,
  // leaving "prog.asm"; with no '/', rfind gives npos, npos + 1 wraps to 0 and nothing is erased.
  source_file_name_.erase(0, source_file_name_.rfind('/') + 1);
  enable_step_1_controls(false);
  Step1_selected_file_label->show();
  enable_step_2();
  // Step 1 becomes step 2.
  ++step_;
}

void TProgram_control_window_of_KMA::enable_step_1_controls(bool enable) {
  set_enabled({Step1_main_label, Step1_drive_list, Step1_directory_list, Step1_file_list}, enable);
}

void TProgram_control_window_of_KMA::enable_step_2() {
  Selected_output_directory->clear();
  set_enabled({Step2_main_label, Step2_drive_list, Step2_directory_list, Selected_output_directory,
               Accept_button, Quick_button},
              true);
  Step2_drive_list->setFocus();
}

void TProgram_control_window_of_KMA::disable_step_2() {
  set_enabled(
      {Step2_main_label, Step2_drive_list, Step2_directory_list, Quick_button, Accept_button},
      false);
}

void TProgram_control_window_of_KMA::enable_step_3() {
  // Taken from the step-1 tree when step 3 opens; that tree stays disabled through step 2, so it
  // still shows the accepted file's directory.
  source_directory_ = local_path(Step1_directory_list->directory());
  set_enabled({Step3_main_label, Assemble_button}, true);
  Assemble_button->setFocus();
}

void TProgram_control_window_of_KMA::disable_step_3() {
  set_enabled({Step3_main_label, Assemble_button}, false);
}

void TProgram_control_window_of_KMA::leave_step_2(const QString& selected_directory) {
  Selected_output_directory->setText(selected_directory);
  // Kept in local encoding for the run and the settings.
  output_directory_ = local_path(selected_directory);
  disable_step_2();
  enable_step_3();
  Step2_information_label->show();
  // Step 2 becomes step 3.
  ++step_;
}

// Written only where they changed; nothing is saved when the settings cannot be opened.
void TProgram_control_window_of_KMA::save_directories() {
  // Written only where they changed; nothing is saved when the settings cannot be opened.
  if (!registry_.open_key(false)) return;
  // Each stored value is read first and written only when it differs from the current directory.
  if (registry_.read_string(source_directory_value) != source_directory_)
    registry_.write_string(source_directory_value, source_directory_);
  if (registry_.read_string(output_directory_value) != output_directory_)
    registry_.write_string(output_directory_value, output_directory_);
  registry_.close_key();
}
