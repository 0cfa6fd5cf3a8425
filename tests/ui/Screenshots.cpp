// Renders the three windows as a user sees them into PNG files: the control window once a
// source file and the output directory are chosen, the summary after a run, and the error report
// after a source file vanished before ASSEMBLE. Usage: brismore_screenshots DIRECTORY
#include <QTemporaryDir>
#include <cstdio>

#include "Window_test_support.h"

namespace {

const QByteArray demo_source =
    "*H Counts down from 10 and keeps the count in COUNT.\r\n"
    "*T+\r\n"
    "              ORG  #8000\r\n"
    "COUNT         EQU  #9000\r\n"
    "START         LD   A,10\r\n"
    "LOOP          LD   (COUNT),A\r\n"
    "              DEC  A\r\n"
    "              JR   NZ,LOOP    ; until A is 0\r\n"
    "              RET\r\n"
    "MESSAGE       DEFB #48\r\n"
    "              DEFW START\r\n";

bool save(QWidget& window, const QString& path) {
  QTest::qWait(300);  // the file system lists fill in the background
  const bool saved = window.grab().save(path);
  std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
               qPrintable(path));
  return saved;
}

// A program in step 3 with demo.asm chosen, its files going to output/.
bool reach_step_3(ui_test::program& p) {
  if (!p.instruction_set_loaded() || !p.accept_file("demo.asm")) return false;
  p.click("Accept_button");
  return p.control_window().step() == 3;
}

}  // namespace

int main(int argc, char** argv) {
  brismore_application application(argc, argv);
  if (argc != 2) {
    std::fputs("usage: brismore_screenshots DIRECTORY\n", stderr);
    return 2;
  }
  const QString images = QFile::decodeName(argv[1]);
  const ui_test::settings_directory settings;
  // Beside the build's programs, so that the directory trees show the project rather than
  // whatever else the temporary directory holds.
  const QTemporaryDir work(
      QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../z80-XXXXXX"));
  const QString sources = work.path() + "/sources";
  const QString build = work.path() + "/output";
  QDir().mkpath(sources);
  QDir().mkpath(build);
  for (const char* other : {"MONITOR.ASM", "sound.asm"})
    ui_test::write_file(sources + "/" + other, "");
  settings.remember(sources, build);

  bool saved = true;
  {
    ui_test::write_file(sources + "/demo.asm", demo_source);
    ui_test::program p;
    if (!reach_step_3(p)) return 1;
    saved &= save(p.control_window(), images + "/control-window.png");
    p.click("Assemble_button");
    saved &= save(p.summary(), images + "/summary-window.png");
  }
  {
    ui_test::program p;
    if (!reach_step_3(p)) return 1;
    QFile::remove(sources + "/demo.asm");
    p.click("Assemble_button");
    saved &= save(p.error_report(), images + "/error-report-window.png");
  }
  return saved ? 0 : 1;
}
