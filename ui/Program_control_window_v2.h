// The program control window: leads the user through three steps (source file, output
// directory, ASSEMBLE), remembers the two directories, loads the instruction set once the event
// loop runs, and drives the assembly run.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Settings_key.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"
#include "system/Instruction_library.h"
#include "system/Linux_output_store.h"
#include "system/Linux_source_access.h"

class QLabel;
class QPushButton;
class QTimer;
class TSummary;
class directory_list;
class drive_list;
class file_list;

class TProgram_control_window_of_KMA : public QWidget {
 public:
  // The instruction set is loaded from `libraries`; `terminate` ends the program.
  TProgram_control_window_of_KMA(instruction_table::library_locations libraries,
                                 std::function<void()> terminate);

  // The window that shows the run's figures; set once, before the event loop runs.
  void set_summary_window(TSummary& summary) { summary_window_ = &summary; }

  std::int16_t step() const { return step_; }
  // The drive of the step-1 list in step 1, of the step-2 list otherwise.
  QString drive_of_current_step() const;
  // After a fatal error: closes the source, finishes the object file, removes the listing.
  void clean_up_after_fatal_error();

 private:
  void Step1_file_listDblClick();
  void Step1_file_listKeyPress(int key);
  void Accept_buttonClick();
  void Quick_buttonClick();
  void Go_back_a_step_buttonClick();
  void Exit_buttonClick();
  void Assemble_buttonClick();
  void Timer1Timer();

  void create_controls();
  void connect_handlers();
  void read_remembered_directories();
  void read_remembered_directory(const QString& name, std::string& directory, drive_list& drives,
                                 directory_list& directories);
  void accept_source_file();
  void enable_step_2();
  void disable_step_2();
  void enable_step_3();
  void disable_step_3();
  void enable_step_1_controls(bool enable);
  void leave_step_2(const QString& selected_directory);
  void save_directories();

  instruction_table::library_locations libraries_;
  std::function<void()> terminate_;
  TSummary* summary_window_ = nullptr;
  std::optional<instruction_table::instruction_directory> instructions_;
  // Where the run's source comes from and its object file and listing go; they outlive the run.
  linux_source_access source_access_;
  linux_output_store output_store_;
  std::unique_ptr<assembly_run> run_;
  std::string program_directory_;
  std::string source_file_name_;
  std::string source_directory_;
  std::string output_directory_;
  std::int16_t step_ = 1;
  settings_key registry_;

  QLabel* Step1_main_label;
  drive_list* Step1_drive_list;
  directory_list* Step1_directory_list;
  file_list* Step1_file_list;
  QLabel* Step1_selected_file_label;
  QLabel* Source_file;
  QLabel* Step2_main_label;
  drive_list* Step2_drive_list;
  directory_list* Step2_directory_list;
  QPushButton* Quick_button;
  QPushButton* Accept_button;
  QLabel* Step2_information_label;
  QLabel* Selected_output_directory;
  QLabel* Step3_main_label;
  QPushButton* Assemble_button;
  QPushButton* Go_back_a_step_button;
  QPushButton* Exit_button;
  QTimer* Timer1;
};
