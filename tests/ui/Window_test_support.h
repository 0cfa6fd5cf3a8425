// What the window tests share: settings of their own for each test, the program's windows with
// a termination that is only counted, source directories, and the user's actions.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "Brismore_application.h"
#include "File_system_lists.h"
#include "Program_windows.h"
#include "system/Instruction_library.h"

namespace ui_test {

inline const QString source_value = "Software/Brismore/Source directory";
inline const QString output_value = "Software/Brismore/Output directory";

inline QString program_directory() {
  return QCoreApplication::applicationDirPath() + "/";
}

// The settings of one test, in a directory of their own.
class settings_directory {
 public:
  settings_directory() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, directory_.path());
  }
  QString file() const { return directory_.path() + "/Brismore/Brismore.conf"; }
  void remember(const QString& source, const QString& output) const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Brismore", "Brismore");
    settings.setValue(source_value, source);
    settings.setValue(output_value, output);
  }
  QString value(const QString& name) const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brismore", "Brismore")
        .value(name)
        .toString();
  }

 private:
  QTemporaryDir directory_;
};

inline bool write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Handlers run queued: let them.
inline void settle() {
  QCoreApplication::processEvents();
}

// A source directory with one program, an output directory and a third directory.
struct directories {
  directories() {
    QDir(root.path()).mkdir("sources");
    QDir(root.path()).mkdir("output");
    QDir(root.path()).mkdir("other");
  }
  QTemporaryDir root;
  const QString source = root.path() + "/sources";
  const QString output = root.path() + "/output";
  const QString other = root.path() + "/other";
};

// The program's three windows; ending the program only counts.
class program {
 public:
  explicit program(instruction_table::library_locations libraries =
                       instruction_table::library_locations::standard())
      : windows_(std::make_unique<program_windows>(
            *static_cast<brismore_application*>(QCoreApplication::instance()), std::move(libraries),
            [this] { ++terminations; })) {}

  TProgram_control_window_of_KMA& control_window() { return windows_->control_window; }
  TSummary& summary() { return windows_->summary; }
  TFatal_error_handler& error_report() { return windows_->error_report; }

  template <class T = QWidget>
  T* control(const char* name) {
    return windows_->control_window.findChild<T*>(name);
  }
  QString text(const char* name) { return control<QLabel>(name)->text(); }
  QString figure(const char* name) {
    settle();
    return windows_->summary.findChild<QLabel*>(name)->text();
  }
  QString report_text() {
    return windows_->error_report.findChild<QLabel*>("error_message_label")->text();
  }

  void click(const char* name) {
    QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    settle();
  }
  void click_report_ok() {
    QTest::mouseClick(windows_->error_report.findChild<QPushButton*>("Close_button"),
                      Qt::LeftButton);
    settle();
  }
  void click_summary_ok() {
    QTest::mouseClick(windows_->summary.findChild<QPushButton*>("close_button"), Qt::LeftButton);
    settle();
  }

  // Waits until the start-up timer has loaded the instruction set (or failed to).
  bool instruction_set_loaded() {
    return QTest::qWaitFor([this] { return !control<QTimer>("Timer1")->isActive(); });
  }

  // Names the step-1 file list shows, sorted, once the listing has arrived.
  QStringList listed_files() {
    auto* list = control<file_list>("Step1_file_list");
    auto* model = static_cast<QFileSystemModel*>(list->model());
    QStringList names;
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
      names << model->index(row, 0, list->rootIndex()).data().toString();
    names.sort();
    return names;
  }

  // Selects `name` in the step-1 file list, waiting for it to be listed.
  bool select_file(const QString& name) {
    auto* list = control<file_list>("Step1_file_list");
    auto* model = static_cast<QFileSystemModel*>(list->model());
    if (!QTest::qWaitFor([&] { return listed_files().contains(name); })) return false;
    list->setCurrentIndex(
        model->index(QDir(list_directory("Step1_directory_list")).filePath(name)));
    return list->file_name().endsWith("/" + name);
  }

  QString list_directory(const char* name) { return control<directory_list>(name)->directory(); }

  // Moves the step-1 directory list to `folder`, as a user's click on it does, and waits until
  // the file list has read the folder (a folder it has not shown before).
  bool browse_step_1(const QString& folder) {
    QSignalSpy loaded(control<file_list>("Step1_file_list")->model(),
                      SIGNAL(directoryLoaded(QString)));
    control<directory_list>("Step1_directory_list")->set_directory(folder);
    return QTest::qWaitFor([&] {
      return std::any_of(loaded.begin(), loaded.end(),
                         [&](const QList<QVariant>& arguments) { return arguments[0] == folder; });
    });
  }

  // Selects a file and accepts it with Enter: step 2.
  bool accept_file(const QString& name) {
    if (!select_file(name)) return false;
    QTest::keyClick(control("Step1_file_list"), Qt::Key_Return);
    settle();
    return control_window().step() == 2;
  }

  int terminations = 0;

 private:
  std::unique_ptr<program_windows> windows_;
};

// The program started with `source` as sources/prog.asm and the source and output directories
// remembered, as a user finds it after an earlier run.
struct program_with_source {
  explicit program_with_source(const QByteArray& source = {}) : prepared(prepare(source)) {}
  // Steps 1 and 2 as a user goes through them.
  bool reach_step_3() {
    if (!prepared || !p.instruction_set_loaded() || !p.accept_file("prog.asm")) return false;
    p.click("Accept_button");
    return p.control_window().step() == 3;
  }

  settings_directory settings;
  directories dirs;
  bool prepared;  // the source written and the directories remembered before the program starts
  program p;

 private:
  bool prepare(const QByteArray& source) {
    if (!write_file(dirs.source + "/prog.asm", source)) return false;
    settings.remember(dirs.source, dirs.output);
    return true;
  }
};

}  // namespace ui_test

// A test program whose application is the program's own, so that exceptions from handlers take
// the program's path to the error report window.
#define BRISMORE_UI_TEST_MAIN(TestClass)          \
  int main(int argc, char** argv) {               \
    brismore_application application(argc, argv); \
    TestClass test;                               \
    return QTest::qExec(&test, argc, argv);       \
  }
