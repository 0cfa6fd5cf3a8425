/*
 * Lays out the summary dialog at fixed positions: four group boxes of caption and figure label
 * rows, and an OK button that calls the terminate function. Every show_ method of
 * summary_interface goes through set_figure, which stores the text in figures_ and marks it
 * changed. The first change queues one refresh_labels call on the event loop, and that call copies
 * every changed text to its label. A burst of reports between two turns of the loop therefore
 * costs one setText per figure.
 */
#include "Summary_v2.h"

#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "Window_style.h"

namespace {

using window_style::face;

// Captions run from x 8 to 229, and figures from 229 to 4 px short of the box's right edge; in a
// 312 px box a figure label is 312 - 229 - 4 = 79 px wide.
constexpr int caption_left = 8;
constexpr int figure_left = 229;

QGroupBox* group(QWidget* window, const char* name, const QString& title, const QRect& geometry) {
  auto* result = new QGroupBox(title, window);
  result->setObjectName(name);
  result->setGeometry(geometry);
  result->setFont(window_style::font(face::arial, 13, true));
  window_style::set_text_colour(*result, window_style::maroon, window_style::colour_when::always);
  return result;
}

QLabel* white_label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  QLabel* result =
      window_style::label(parent, name, text, geometry, window_style::font(face::arial, 11));
  // Figures stay readable while the error report window has disabled this window.
  window_style::set_text_colour(*result, Qt::white, window_style::colour_when::always);
  return result;
}

}  // namespace

TSummary::TSummary(std::function<void()> terminate)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      terminate_(std::move(terminate)) {
  setWindowTitle("Assembling Summary");
  setFixedSize(329, 348);
  window_style::set_background(*this, window_style::dark_grey);
  window_style::banner(this, "Label5", 20, 18);

  // One row's label names, caption and starting figure text, keyed by the figure it shows.
  struct row {
    figure shown;
    const char* caption_name;
    const char* caption;
    const char* figure_name;
    const char* initial;
  };
  const auto add_rows = [this](QGroupBox* box, std::initializer_list<row> rows) {
    // Rows start 17 px into the box and step 21 px, so the five source rows sit at 17, 38, 59, 80
    // and 101, inside the 123 px box.
    int top = 17;
    for (const row& r : rows) {
      white_label(box, r.caption_name, r.caption,
                  QRect(caption_left, top, figure_left - caption_left, 14));
      // The initial text is stored as well and marked unchanged, so figures_ already matches the
      // label.
      figures_[r.shown] = {white_label(box, r.figure_name, r.initial,
                                       QRect(figure_left, top, box->width() - figure_left - 4, 14)),
                           r.initial, false};
      top += 21;
    }
  };
  add_rows(group(this, "GroupBox2", "Object File", QRect(8, 26, 312, 58)),
           {{object_file_produced, "Label2", "Object file produced:", "object_file_produced_label",
             "No"},
            {data_bytes, "Label1", "Count of data bytes:", "bytes_in_object_file_label", "0"}});
  add_rows(
      group(this, "GroupBox1", "Source File Statistics", QRect(8, 93, 312, 123)),
      {{source_lines, "Label21", "Count of source lines:", "number_of_source_lines_label", "0"},
       {instructions, "Label18", "Count of instructions used:", "number_of_instructions_label",
        "0"},
       {labels, "Label20", "Count of labels used: ", "number_of_labels_label", "0"},
       {directives, "Label19", "Count of directives used:", "number_of_directives_label", "0"},
       {commands, "Label7", "Count of commands used:", "number_of_commands_used_label", "0"}});
  add_rows(group(this, "GroupBox3", "Assembling Errors", QRect(8, 225, 312, 38)),
           {{errors, "Label3", "Count of errors:", "pass_one_errors_label", "0"}});
  add_rows(group(this, "GroupBox4", "Execution Time", QRect(8, 271, 312, 38)),
           {{time, "Label6", "Execution time:", "Time_label", "0.0 seconds"}});

  auto* close_button = window_style::button(this, "close_button", "OK", QRect(148, 321, 30, 21),
                                            window_style::font(face::arial, 11, true));
  close_button->setDefault(true);
  close_button->setFocus();
  connect(close_button, &QPushButton::clicked, this, &TSummary::close_buttonClick);

  // Runs after every label exists; findChildren also reaches the labels inside the group boxes.
  window_style::fit_labels_to_text(*this);
  window_style::mark_focus_from_start(*this);
  // Starts disabled; the white text set on each label keeps the figures readable in that state.
  setEnabled(false);
  window_style::centre_on_screen(*this);
}

void TSummary::show_source_lines(std::string_view text) {
  set_figure(source_lines, text);
}
void TSummary::show_instructions(std::string_view text) {
  set_figure(instructions, text);
}
void TSummary::show_labels(std::string_view text) {
  set_figure(labels, text);
}
void TSummary::show_directives(std::string_view text) {
  set_figure(directives, text);
}
void TSummary::show_commands(std::string_view text) {
  set_figure(commands, text);
}
void TSummary::show_errors(std::string_view text) {
  set_figure(errors, text);
}
void TSummary::show_data_bytes(std::string_view text) {
  set_figure(data_bytes, text);
}
void TSummary::show_object_file_produced() {
  set_figure(object_file_produced, "Yes");
}
void TSummary::show_time(std::string_view text) {
  set_figure(time, text);
}

void TSummary::set_figure(figure which, std::string_view text) {
  // Only the stored text changes here; the label waits for refresh_labels.
  shown_figure& shown = figures_[which];
  shown.text.assign(text);
  shown.changed = true;
  // A refresh that is already queued will pick up this change too.
  if (refresh_pending_) return;
  refresh_pending_ = true;
  // Queued, so it runs once control returns to the event loop, not inside this call.
  QMetaObject::invokeMethod(this, &TSummary::refresh_labels, Qt::QueuedConnection);
}

void TSummary::refresh_labels() {
  // Cleared before the copy, so a figure set after this call queues a fresh refresh.
  refresh_pending_ = false;
  for (shown_figure& shown : figures_) {
    if (!shown.changed) continue;
    shown.label->setText(QString::fromStdString(shown.text));
    shown.changed = false;
  }
}

void TSummary::close_buttonClick() {
  terminate_();
}
