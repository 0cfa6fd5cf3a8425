// ASSEMBLE and what follows it: the run and its summary, and the error report window for fatal
// errors, a drive without a disk, a missing instruction library and exhausted memory.
#include <QGroupBox>
#include <limits>
#include <stdexcept>
#include <string>

#include "Memory_reserve.h"
#include "Window_test_support.h"
#include "base/Error_catalogue.h"

using namespace ui_test;

// Registering std::exception_ptr as a metatype is what lets lastResortMessages_data use it as a
// QTest data column; addColumn refuses types Qt does not know.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Eight lines with no line end after the last, giving the figures in the "no errors" row: four
// instructions (LD, LD, DJNZ, RET), three labels (START, LOOP, TABLE), three directives (ORG,
// DEFB, DEFW) and one command (*T+).
const QByteArray good_source =
    "              ORG  #8000\r\n"
    "START         LD   A,5\r\n"
    "              LD   B,A\r\n"
    "LOOP          DJNZ LOOP\r\n"
    "*T+\r\n"
    "              RET\r\n"
    "TABLE         DEFB 1\r\n"
    "              DEFW START";
// LD Q,A is the one faulty line, so the run counts one error and writes no object file.
const QByteArray faulty_source =
    "              ORG  #8000\r\n"
    "START         LD   A,5\r\n"
    "              LD   Q,A\r\n"
    "              RET";

}  // namespace

class Run_tests : public QObject {
  Q_OBJECT

 private slots:
  void assembleShowsTheFiguresAndWritesTheFiles_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>(
        "figures");  // produced, bytes, lines, instructions, labels, directives, commands, errors
    QTest::addColumn<QByteArray>("object");  // empty: no object file
    QTest::addColumn<QByteArray>("verdict");
    // The figures list follows the order of the labels array in the test body, so its entries must
    // stay in that order.
    QTest::newRow("no errors") << good_source
                               << QStringList{"Yes", "9", "8", "4", "3", "3", "1", "0"}
                               << QByteArray(":098000003E054710FEC901008095\r\n:00000001FF\r\n")
                               << QByteArray("An object file has been produced.");
    QTest::newRow("errors") << faulty_source
                            << QStringList{"No", "Not applicable", "4", "3", "1", "1", "0", "1"}
                            << QByteArray()
                            << QByteArray("An object file has not been produced due to errors.");
  }

  void assembleShowsTheFiguresAndWritesTheFiles() {
    QFETCH(QByteArray, source);
    QFETCH(QStringList, figures);
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, verdict);
    // program_with_source writes sources/prog.asm and remembers both directories before its
    // program is built.
    program_with_source r(source);
    QVERIFY(r.reach_step_3());
    r.p.click("Assemble_button");

    // Assembling hides and disables the control window and leaves the summary as the only window
    // shown.
    QVERIFY(!r.p.control_window().isVisible());
    QVERIFY(!r.p.control_window().isEnabled());
    QVERIFY(r.p.summary().isVisible());
    QVERIFY(r.p.summary().isEnabled());
    QVERIFY(!r.p.error_report().isVisible());
    QCOMPARE(r.p.summary().windowTitle(), QString("Assembling Summary"));
    const char* labels[] = {"object_file_produced_label",    "bytes_in_object_file_label",
                            "number_of_source_lines_label",  "number_of_instructions_label",
                            "number_of_labels_label",        "number_of_directives_label",
                            "number_of_commands_used_label", "pass_one_errors_label"};
    // labels[i] and figures[i] are matched by index, so the data rows must give exactly these
    // eight figures in this order.
    for (int i = 0; i < figures.size(); ++i) QCOMPARE(r.p.figure(labels[i]), figures[i]);
    QVERIFY(r.p.figure("Time_label").endsWith(" seconds"));
    // "0.0 seconds" is the design value that theSummaryShowsItsDesignValuesUntilTheRunSetsThem
    // checks, so a different text shows that the run wrote the time.
    QVERIFY(r.p.figure("Time_label") != "0.0 seconds");

    QCOMPARE(read_file(r.dirs.output + "/prog.obj"), object);
    // read_file returns an empty array for a missing file as well, so the comparison above cannot
    // tell "absent" from "empty"; this line checks that the file exists only when an object is
    // expected.
    QCOMPARE(QFile::exists(r.dirs.output + "/prog.obj"), !object.isEmpty());
    QVERIFY(read_file(r.dirs.output + "/prog.lst").endsWith(verdict));
    // The directories used for the run are written back to the settings.
    QCOMPARE(r.settings.value(source_value), r.dirs.source);
    QCOMPARE(r.settings.value(output_value), r.dirs.output);

    // Ending the program is only counted, and the count rises only when the summary's OK button is
    // clicked.
    QCOMPARE(r.p.terminations, 0);
    r.p.click_summary_ok();
    QCOMPARE(r.p.terminations, 1);
  }

  // Nothing has run here, so the summary still holds the values it was built with and stays
  // disabled.
  void theSummaryShowsItsDesignValuesUntilTheRunSetsThem() {
    settings_directory settings;
    program p;
    const QList<QGroupBox*> groups = p.summary().findChildren<QGroupBox*>();
    QStringList titles;
    for (const QGroupBox* group : groups) titles << group->title();
    titles.sort();
    QCOMPARE(titles, (QStringList{"Assembling Errors", "Execution Time", "Object File",
                                  "Source File Statistics"}));
    QCOMPARE(p.figure("object_file_produced_label"), QString("No"));
    QCOMPARE(p.figure("bytes_in_object_file_label"), QString("0"));
    QCOMPARE(p.figure("Time_label"), QString("0.0 seconds"));
    QVERIFY(!p.summary().isEnabled());
  }

  void fatalErrorsEndTheProgramAfterTheCleanUp_data() {
    QTest::addColumn<bool>("source_vanishes");  // otherwise a directory blocks the listing
    QTest::addColumn<QString>("message");
    QTest::newRow("26: the source file vanished")
        << true << "26 The source file could not be opened.";
    QTest::newRow("28: the listing cannot be created")
        << false << "28 The listing file could not be created.";
  }

  void fatalErrorsEndTheProgramAfterTheCleanUp() {
    QFETCH(bool, source_vanishes);
    QFETCH(QString, message);
    program_with_source r(good_source);
    QVERIFY(r.reach_step_3());
    // Either the source is removed after it was chosen, or a directory named prog.lst takes the
    // listing's name so that the listing cannot be created.
    if (source_vanishes)
      QVERIFY(QFile::remove(r.dirs.source + "/prog.asm"));
    else
      QVERIFY(QDir(r.dirs.output).mkdir("prog.lst"));
    r.p.click("Assemble_button");

    QVERIFY(r.p.error_report().isVisible());
    QVERIFY(r.p.error_report().isEnabled());
    // The report must stay above the other windows, and while it is shown the summary and control
    // window are both disabled.
    QVERIFY(r.p.error_report().windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(r.p.error_report().windowTitle(), QString("Error Report"));
    QCOMPARE(r.p.report_text(), message);
    QVERIFY(!r.p.summary().isEnabled());
    QVERIFY(!r.p.control_window().isEnabled());
    // The output directory is remembered even when the run ends in a fatal error.
    QCOMPARE(r.settings.value(output_value), r.dirs.output);

    r.p.click_report_ok();
    QCOMPARE(r.p.terminations, 1);
    // The clean-up leaves neither output file behind.
    QVERIFY(!QFile::exists(r.dirs.output + "/prog.obj"));
    // In the listing case prog.lst is still the directory made above, so the check asks that no
    // file exists under that name rather than that the name is gone.
    QCOMPARE(QFileInfo(r.dirs.output + "/prog.lst").isFile(), false);
  }

  void aDriveWithoutADiskReturnsToTheControlWindow_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("step 1") << 1;
    QTest::newRow("step 2") << 2;
  }

  // A missing drive is the one error here that returns to the control window instead of ending the
  // program.
  void aDriveWithoutADiskReturnsToTheControlWindow() {
    QFETCH(int, step);
    program_with_source r(good_source);
    QVERIFY(r.p.instruction_set_loaded());
    // Step 2 is reached only by accepting a file first; in step 1 the drive list of step 1 is
    // used.
    if (step == 2) QVERIFY(r.p.accept_file("prog.asm"));
    auto* drives = r.p.control<drive_list>(step == 1 ? "Step1_drive_list" : "Step2_drive_list");
    const QString directory_before =
        r.p.list_directory(step == 1 ? "Step1_directory_list" : "Step2_directory_list");
    // The path lies under the test's own temporary root and is never created, so it stands for a
    // drive with no disk.
    const QString no_volume = r.dirs.root.path() + "/no-such-volume/";
    drives->addItem(no_volume);
    // End moves the selection to the item just added, as a user choosing it from the keyboard
    // would, and settle then lets the queued handler run.
    QTest::keyClick(drives, Qt::Key_End);
    settle();

    QVERIFY(r.p.error_report().isVisible());
    QCOMPARE(r.p.report_text(), "No disk in drive " + no_volume + ".");
    QVERIFY(!r.p.control_window().isEnabled());
    r.p.click_report_ok();
    QVERIFY(!r.p.error_report().isVisible());
    QVERIFY(r.p.control_window().isEnabled());
    // After OK the control window is in the same step, and its directory list still shows the
    // directory from before.
    QCOMPARE(r.p.control_window().step(), step);
    QCOMPARE(r.p.terminations, 0);
    QCOMPARE(r.p.list_directory(step == 1 ? "Step1_directory_list" : "Step2_directory_list"),
             directory_before);

    // Any later error ends the program as usual.
    if (step == 1) QVERIFY(r.p.accept_file("prog.asm"));
    // Removing the source before Accept and Assemble makes the later open fail with error 26,
    // which ends the program like any other fatal error.
    QVERIFY(QFile::remove(r.dirs.source + "/prog.asm"));
    r.p.click("Accept_button");
    r.p.click("Assemble_button");
    QCOMPARE(r.p.report_text(), QString("26 The source file could not be opened."));
    r.p.click_report_ok();
    QCOMPARE(r.p.terminations, 1);
  }

  void aMissingLibraryIsReportedAtStartUp_data() {
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("message");
    // libc.so.6 loads, but Brismoretab.so is looked for in an empty directory, so the instruction
    // library is the one that is missing.
    QTest::newRow("31: no Brismoretab.so") << "libc.so.6"
                                           << "31 Brismoretab.so could not be loaded.";
    // Whatever runtime name cannot be loaded, the message names libc.so.6.
    QTest::newRow("32: no runtime") << "libbrismore-no-such-runtime.so.6"
                                    << "32 libc.so.6 could not be loaded.";
  }

  void aMissingLibraryIsReportedAtStartUp() {
    QFETCH(QString, runtime);
    QFETCH(QString, message);
    settings_directory settings;
    QTemporaryDir empty;
    program p({runtime.toStdString(), {(empty.path() + "/Brismoretab.so").toStdString()}});
    // instruction_set_loaded waits only for the start-up timer to stop, which happens on failure
    // too.
    QVERIFY(p.instruction_set_loaded());
    QVERIFY(p.error_report().isVisible());
    QCOMPARE(p.report_text(), message);
    QVERIFY(!p.control_window().isEnabled());
    p.click_report_ok();
    QCOMPARE(p.terminations, 1);
  }

  // The request is queued on the control window so that the failure leaves an event handler and
  // reaches the error report through the application.
  void runningOutOfMemoryReleasesTheReserve() {
    settings_directory settings;
    program p;
    QVERIFY(memory_reserve::held());
    std::string huge;
    QTimer::singleShot(0, &p.control_window(),
                       [&huge] { huge.reserve(std::numeric_limits<std::size_t>::max() / 8); });
    QTRY_VERIFY(p.error_report().isVisible());
    QCOMPARE(p.report_text(), QString("Out of memory."));
    // Reporting the failure releases the memory reserve, and the string is still empty because the
    // reserve call failed.
    QVERIFY(!memory_reserve::held());
    QVERIFY(huge.empty());
    p.click_report_ok();
    QCOMPARE(p.terminations, 1);
  }

  // last_resort_text gives a fatal_error its numbered catalogue text, a standard exception its
  // what() text, and anything else, such as the int 7 below, a fixed sentence.
  void lastResortMessages_data() {
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("fatal error") << std::make_exception_ptr(
                                        fatal_error(error_code::source_not_opened))
                                 << "26 The source file could not be opened.";
    QTest::newRow("standard exception")
        << std::make_exception_ptr(std::runtime_error("broken")) << "broken";
    QTest::newRow("anything else") << std::make_exception_ptr(7) << "C or OS exception caught.";
  }

  void lastResortMessages() {
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    QCOMPARE(brismore_application::last_resort_text(error), text);
  }
};

// The macro builds main around a brismore_application, which the program class needs as its
// QCoreApplication instance.
BRISMORE_UI_TEST_MAIN(Run_tests)
#include "Run_tests.moc"
