// The control window: its three steps and their controls, the file list, and the remembered
// directories.
#include "Window_test_support.h"

using namespace ui_test;

namespace {

const QStringList step_1_controls{"Step1_main_label", "Step1_drive_list", "Step1_directory_list",
                                  "Step1_file_list"};
const QStringList step_2_controls{"Step2_main_label", "Step2_drive_list", "Step2_directory_list",
                                  "Accept_button", "Quick_button"};
const QStringList step_3_controls{"Step3_main_label", "Assemble_button"};
const QStringList every_step{"Go_back_a_step_button", "Exit_button"};
const QStringList output_shown{"Selected_output_directory"};

}  // namespace

class Control_window_tests : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the buttons clicked after prog.asm is accepted, then the step, the enabled
  // controls, the visible labels, which directory Selected_output_directory shows and the control
  // with the focus that the test expects.
  void stepsEnableTheirControls_data() {
    QTest::addColumn<QStringList>("buttons");  // after accepting prog.asm; "-" accepts none
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("focus");
    const QStringList selected_file{"Step1_selected_file_label"};
    const QStringList both{"Step1_selected_file_label", "Step2_information_label"};
    // A leading "-" keeps prog.asm from being accepted, so this row checks the window as it opens:
    // step 1, no labels shown and no output directory.
    QTest::newRow("at start") << QStringList{"-"} << 1 << step_1_controls + every_step
                              << QStringList{} << ""
                              << "Step1_drive_list";
    // An empty button list still accepts prog.asm, so accepting the file alone must move the
    // window to step 2.
    QTest::newRow("1 to 2: file accepted")
        << QStringList{} << 2 << step_2_controls + output_shown + every_step << selected_file << ""
        << "Step2_drive_list";
    QTest::newRow("2 to 3: ACCEPT DIRECTORY")
        << QStringList{"Accept_button"} << 3 << step_3_controls + output_shown + every_step << both
        << "output"
        << "Assemble_button";
    QTest::newRow("2 to 3: USE THE SOURCE FILE DIRECTORY")
        << QStringList{"Quick_button"} << 3 << step_3_controls + output_shown + every_step << both
        << "source"
        << "Assemble_button";
    // After ACCEPT DIRECTORY and GO BACK A STEP, the output text must be empty again, even though
    // step 2 keeps Selected_output_directory enabled.
    QTest::newRow("3 to 2: GO BACK A STEP clears the output directory")
        << QStringList{"Accept_button", "Go_back_a_step_button"} << 2
        << step_2_controls + output_shown + every_step << selected_file << ""
        << "Step2_drive_list";
    // Back in step 1, Selected_output_directory stays enabled (output_shown is expected), unlike
    // at start where it is disabled.
    QTest::newRow("2 to 1: GO BACK A STEP")
        << QStringList{"Go_back_a_step_button"} << 1 << step_1_controls + output_shown + every_step
        << QStringList{} << ""
        << "Step1_drive_list";
    // GO BACK A STEP in step 1 must leave the window exactly as it was at start.
    QTest::newRow("1 stays 1: GO BACK A STEP")
        << QStringList{"-", "Go_back_a_step_button"} << 1 << step_1_controls + every_step
        << QStringList{} << ""
        << "Step1_drive_list";
    // Accept_button and Assemble_button are disabled in step 1, so clicking them must change
    // nothing.
    QTest::newRow("disabled buttons do nothing")
        << QStringList{"-", "Accept_button", "Assemble_button"} << 1 << step_1_controls + every_step
        << QStringList{} << ""
        << "Step1_drive_list";
  }

  // Replays the row's clicks, then checks every named control against the row's expectations.
  void stepsEnableTheirControls() {
    QFETCH(QStringList, buttons);
    QFETCH(int, step);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, shown);
    QFETCH(QString, output);
    QFETCH(QString, focus);
    program_with_source r;
    QVERIFY(r.prepared);
    const directories& dirs = r.dirs;
    program& p = r.p;
    // QStringList::startsWith compares the first element, and an empty list gives false, so the "1
    // to 2" row with no buttons still accepts the file.
    if (!buttons.startsWith("-")) QVERIFY(p.accept_file("prog.asm"));
    for (const QString& button : buttons)
      if (button != "-") p.click(button.toLatin1().constData());

    QCOMPARE(p.control_window().step(), step);
    // Every control of all the lists is checked, so a control missing from `enabled` must be
    // disabled rather than merely unchecked.
    for (const QString& name :
         step_1_controls + step_2_controls + step_3_controls + every_step + output_shown)
      QVERIFY2(p.control(name.toLatin1().constData())->isEnabled() == enabled.contains(name),
               qPrintable(name));
    for (const char* name : {"Step1_selected_file_label", "Step2_information_label"})
      QVERIFY2(p.control(name)->isVisible() == shown.contains(name), name);
    // The source file path is filled in only once the window has passed step 1.
    QCOMPARE(p.text("Source_file"), step > 1 ? dirs.source + "/prog.asm" : "");
    // The row's `output` word selects the expected text: "output" gives dirs.output, "source"
    // gives dirs.source, and anything else gives an empty string.
    QCOMPARE(p.text("Selected_output_directory"), output == "output"   ? dirs.output
                                                  : output == "source" ? dirs.source
                                                                       : "");
    QCOMPARE(p.control_window().focusWidget()->objectName(), focus);
  }

  // USE THE SOURCE FILE DIRECTORY must point the step-2 directory list at the source folder and
  // its drive list at the same drive as step 1's.
  void useTheSourceFileDirectoryMovesTheStep2Lists() {
    program_with_source r;
    QVERIFY(r.prepared);
    const directories& dirs = r.dirs;
    program& p = r.p;
    QVERIFY(p.accept_file("prog.asm"));
    p.click("Quick_button");
    QCOMPARE(p.list_directory("Step2_directory_list"), dirs.source);
    QCOMPARE(p.control<drive_list>("Step2_drive_list")->drive(),
             p.control<drive_list>("Step1_drive_list")->drive());
  }

  // Each row gives the action, whether prog.asm is selected first, and whether the action must
  // take the window to step 2.
  void aFileIsAcceptedByDoubleClickBlankOrEnter_data() {
    QTest::addColumn<int>("key");  // 0: double-click
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("double-click") << 0 << true << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << true << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << true;
    // Enter and the blank with no file selected must leave the window in step 1.
    QTest::newRow("Enter with nothing selected") << int(Qt::Key_Return) << false << false;
    QTest::newRow("blank with nothing selected") << int(Qt::Key_Space) << false << false;
    // Keys other than Enter and the blank only move within the list and must never accept a file.
    QTest::newRow("a letter") << int(Qt::Key_P) << true << false;
    QTest::newRow("cursor down") << int(Qt::Key_Down) << true << false;
  }

  void aFileIsAcceptedByDoubleClickBlankOrEnter() {
    QFETCH(int, key);
    QFETCH(bool, selected);
    QFETCH(bool, accepted);
    program_with_source r;
    QVERIFY(r.prepared);
    const directories& dirs = r.dirs;
    program& p = r.p;
    if (selected) QVERIFY(p.select_file("prog.asm"));
    auto* list = p.control<file_list>("Step1_file_list");
    if (key == 0) {
      // A double-click begins with a click, which marks the item that the double-click is on.
      const QPoint item = list->visualRect(list->currentIndex()).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    } else {
      QTest::keyClick(list, Qt::Key(key));
    }
    // Lets queued events run before the window's state is read.
    settle();
    QCOMPARE(p.control_window().step(), accepted ? 2 : 1);
    // A path is expected only when a file was both selected and accepted, so every rejecting row
    // expects an empty text.
    QCOMPARE(p.text("Source_file"), accepted && selected ? dirs.source + "/prog.asm" : "");
  }

  // After GO BACK A STEP the file taken before belongs to a folder the list may no longer show:
  // in a folder without .asm files, or in one where no file is current, a key takes nothing.
  void aFileIsTakenOnlyFromTheListOnScreen_data() {
    // The files are written into dirs.other, the folder browsed to after going back from step 2.
    QTest::addColumn<QStringList>("files");  // of the folder moved to
    QTest::addColumn<int>("key");
    const struct {
      const char* name;
      int key;
    } keys[] = {
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"blank", Qt::Key_Space}};
    for (const auto& k : keys) {
      // notes.txt leaves the list empty; next.asm is listed but nothing in it is current, so the
      // key must find nothing to take in either case.
      QTest::addRow("no .asm file, %s", k.name) << QStringList{"notes.txt"} << k.key;
      QTest::addRow("no file current, %s", k.name) << QStringList{"next.asm"} << k.key;
    }
  }

  void aFileIsTakenOnlyFromTheListOnScreen() {
    QFETCH(QStringList, files);
    QFETCH(int, key);
    program_with_source r;
    QVERIFY(r.prepared);
    program& p = r.p;
    // The files are created empty, since only their names matter to the list.
    for (const QString& name : files) QVERIFY(write_file(r.dirs.other + "/" + name, ""));
    QVERIFY(p.accept_file("prog.asm"));
    p.click("Go_back_a_step_button");
    QVERIFY(p.browse_step_1(r.dirs.other));
    QCOMPARE(p.list_directory("Step1_directory_list"), r.dirs.other);
    // Waits until the list shows only the names containing ".asm": {"notes.txt"} gives an empty
    // list and {"next.asm"} gives {"next.asm"}.
    QTRY_COMPARE(p.listed_files(), files.filter(".asm"));

    // The key is sent straight to the file list, so the list is asked to take a file even when it
    // shows none or has none current.
    QTest::keyClick(p.control("Step1_file_list"), Qt::Key(key));
    settle();
    QCOMPARE(p.control_window().step(), 1);
    QCOMPARE(p.text("Source_file"), QString());
    // The list must stay enabled, so the user can still pick a file there.
    QVERIFY(p.control("Step1_file_list")->isEnabled());
  }

  // The list must show files ending in .asm whatever the letter case, and must leave out
  // notes.txt, prog.asm.bak, the hidden .hidden.asm and the directory folder.asm.
  void theFileListShowsAsmFilesInAnyCase() {
    settings_directory settings;
    directories dirs;
    for (const char* name :
         {"prog.asm", "OTHER.ASM", "Mixed.Asm", "notes.txt", "prog.asm.bak", ".hidden.asm"})
      QVERIFY(write_file(dirs.source + "/" + name, ""));
    QDir(dirs.source).mkdir("folder.asm");
    // Remembering dirs.source makes the program open with that folder in step 1.
    settings.remember(dirs.source, dirs.output);
    program p;
    QTRY_COMPARE(p.listed_files(), (QStringList{"Mixed.Asm", "OTHER.ASM", "prog.asm"}));
  }

  // Checks the application name, the caption with its final period, the fixed size, and that only
  // the control window is visible at start.
  void theWindowOpensWithItsCaptionAndTabOrder() {
    settings_directory settings;
    program p;
    QCOMPARE(QCoreApplication::applicationName(), QString("Brismore"));
    QCOMPARE(p.control_window().windowTitle(), QString("Brismore."));
    QCOMPARE(p.control_window().size(), QSize(749, 491));
    QVERIFY(p.control_window().isVisible());
    QVERIFY(!p.summary().isVisible());
    QVERIFY(!p.error_report().isVisible());
    // Walks the focus chain once round, back to Step1_drive_list, keeping only named widgets that
    // accept Tab focus, so unnamed inner widgets do not count.
    QStringList chain;
    QWidget* widget = p.control("Step1_drive_list");
    do {
      if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty())
        chain << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != p.control("Step1_drive_list"));
    QCOMPARE(chain, (QStringList{"Step1_drive_list", "Step1_directory_list", "Step1_file_list",
                                 "Step2_drive_list", "Step2_directory_list", "Accept_button",
                                 "Quick_button", "Assemble_button", "Go_back_a_step_button",
                                 "Exit_button"}));
  }

  // With no directories remembered, starting the program must write the settings file with the
  // program directory for both values and show it in both lists.
  void theFirstStartRemembersTheProgramDirectory() {
    settings_directory settings;
    program p;
    QVERIFY(QFile::exists(settings.file()));
    QCOMPARE(settings.value(source_value), program_directory());
    QCOMPARE(settings.value(output_value), program_directory());
    // list_directory returns the path without its final "/", while program_directory ends with
    // one, hence the appended "/".
    QCOMPARE(p.list_directory("Step1_directory_list") + "/", program_directory());
    QCOMPARE(p.list_directory("Step2_directory_list") + "/", program_directory());
  }

  // A remembered source directory that no longer exists must fall back to the program directory
  // without an error report, leave the stored value alone until EXIT, and keep the output
  // directory as it was.
  void aVanishedDirectoryGivesWayToTheProgramDirectory() {
    settings_directory settings;
    directories dirs;
    const QString vanished = dirs.root.path() + "/vanished";
    settings.remember(vanished, dirs.output);
    program p;
    QCOMPARE(p.list_directory("Step1_directory_list") + "/", program_directory());
    QCOMPARE(p.list_directory("Step2_directory_list"), dirs.output);
    QCOMPARE(settings.value(source_value), vanished);
    QVERIFY(!p.error_report().isVisible());
    p.click("Exit_button");
    QCOMPARE(settings.value(source_value), program_directory());
    QCOMPARE(settings.value(output_value), dirs.output);
  }

  // Each row says whether step 3 is reached, whether the program ends through EXIT, and which
  // output directory the settings must then hold.
  void onlyExitSavesTheDirectories_data() {
    QTest::addColumn<bool>("to_step_3");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<QString>("saved_output");
    QTest::newRow("EXIT in step 2 keeps the output directory of start-up")
        << false << true << "output";
    QTest::newRow("EXIT in step 3 saves the accepted one") << true << true << "other";
    // Closing through the title bar must not count as a termination and must write nothing.
    QTest::newRow("closing through the title bar saves nothing") << true << false << "output";
  }

  void onlyExitSavesTheDirectories() {
    QFETCH(bool, to_step_3);
    QFETCH(bool, exit);
    QFETCH(QString, saved_output);
    settings_directory settings;
    directories dirs;
    QVERIFY(write_file(dirs.source + "/prog.asm", ""));
    // The source directory is remembered with a final "/", so the stored value shows whether it
    // was rewritten.
    settings.remember(dirs.source + "/", dirs.output);
    program p;
    QVERIFY(p.accept_file("prog.asm"));
    // The step-2 list is pointed at dirs.other before ACCEPT DIRECTORY, so it is the output
    // directory taken on entering step 3.
    p.control<directory_list>("Step2_directory_list")->set_directory(dirs.other);
    if (to_step_3) p.click("Accept_button");
    if (exit) {
      p.click("Exit_button");
    } else {
      p.control_window().close();
      settle();
    }
    // terminations counts the program's exits; EXIT is expected to end it exactly once.
    QCOMPARE(p.terminations, exit ? 1 : 0);
    // Entering step 3 takes the source directory from the list, without the final "/".
    QCOMPARE(settings.value(source_value), dirs.source + (to_step_3 && exit ? "" : "/"));
    // Only EXIT in step 3 stores dirs.other; every other row keeps the output directory of
    // start-up.
    QCOMPARE(settings.value(output_value), saved_output == "other" ? dirs.other : dirs.output);
  }

  // The column chooses between a corrupt settings file and a directory standing where the file
  // belongs.
  void unusableSettingsAreLeftAlone_data() {
    QTest::addColumn<bool>("corrupt");  // otherwise a directory stands where the file belongs
    QTest::newRow("corrupt file") << true;
    QTest::newRow("unwritable file") << false;
  }

  void unusableSettingsAreLeftAlone() {
    QFETCH(bool, corrupt);
    settings_directory settings;
    directories dirs;
    // A malformed INI text that still names dirs.source, so the test sees whether any of it is
    // used.
    const QByteArray garbage =
        "[Software\nBrismore\\Source%20directory=" + dirs.source.toUtf8() + "\n[[\n";
    // In the corrupt case only the parent folder is made; otherwise a directory is made at the
    // file's own path, so the file cannot be written.
    QVERIFY(QDir().mkpath(corrupt ? QFileInfo(settings.file()).path() : settings.file()));
    if (corrupt) QVERIFY(write_file(settings.file(), garbage));
    program p;
    // Neither case may bring dirs.source into the lists; both must fall back to the program
    // directory.
    QCOMPARE(p.list_directory("Step1_directory_list") + "/", program_directory());
    QCOMPARE(p.list_directory("Step2_directory_list") + "/", program_directory());
    p.click("Exit_button");
    QCOMPARE(p.terminations, 1);
    // After EXIT the directory must still stand, and a corrupt file must keep its bytes unchanged.
    QCOMPARE(QFileInfo(settings.file()).isDir(), !corrupt);
    if (corrupt) QCOMPARE(read_file(settings.file()), garbage);
  }
};

BRISMORE_UI_TEST_MAIN(Control_window_tests)
#include "Control_window_tests.moc"
