// The windows as a keyboard user meets them: Enter presses the focused button, the focused
// control is marked from the start, and no caption is cut.
#include <QApplication>
#include <QImage>

#include "Window_test_support.h"

using namespace ui_test;

namespace {

// The contents given to prog.asm; the summary_shown stage expects ASSEMBLE on it to show the
// summary.
const QByteArray one_line_source = "              RET\r\n";

// Where a test stands before it presses a button.
enum stage { at_start, step_2, step_3, summary_shown, report_shown };

// Reaches a stage by going through the earlier ones, and returns whether it got there; the two
// later stages end by checking that the expected window is visible.
bool reach(program_with_source& r, int stage) {
  if (stage == at_start) return r.prepared && r.p.instruction_set_loaded();
  if (stage == step_2)
    return r.prepared && r.p.instruction_set_loaded() && r.p.accept_file("prog.asm");
  if (!r.reach_step_3()) return false;
  if (stage == step_3) return true;
  // Deleting the source before ASSEMBLE makes assembly fail, so the error report appears instead
  // of the summary.
  if (stage == report_shown) QFile::remove(r.dirs.source + "/prog.asm");
  r.p.click("Assemble_button");
  // Both branches are cast to QWidget& so the conditional has one common type.
  return (stage == report_shown ? static_cast<QWidget&>(r.p.error_report())
                                : static_cast<QWidget&>(r.p.summary()))
      .isVisible();
}

// The summary and report stages map to their own windows; every other stage uses the control
// window.
QWidget& window_at(program& p, int stage) {
  if (stage == summary_shown) return p.summary();
  if (stage == report_shown) return p.error_report();
  return p.control_window();
}

// Looks a control up by object name within that stage's window only, giving null when it is not
// there.
QWidget* control_at(program& p, int stage, const QString& name) {
  return window_at(p, stage).findChild<QWidget*>(name);
}

// What a press changes, with the temporary directory's own path left out.
QString state(program_with_source& r) {
  program& p = r.p;
  // Eight fields joined by '|': step, terminations, the three windows' visibility, both path
  // texts, and whether prog.obj exists. Each press makes a new temporary directory, so its path is
  // replaced by ROOT to let two runs compare equal.
  return QStringList{QString::number(p.control_window().step()),
                     QString::number(p.terminations),
                     QString::number(p.control_window().isVisible()),
                     QString::number(p.summary().isVisible()),
                     QString::number(p.error_report().isVisible()),
                     p.text("Source_file"),
                     p.text("Selected_output_directory"),
                     QString::number(QFile::exists(r.dirs.output + "/prog.obj"))}
      .join('|')
      .replace(r.dirs.root.path(), "ROOT");
}

// The state before and after `name` is pressed with the mouse (key 0) or with `key`.
QStringList press(int stage, const QString& name, int key) {
  // A new fixture for each press, so the mouse press and the key press start from the same state.
  program_with_source r(one_line_source);
  // A one-entry result fails the caller's size check of 2.
  if (!reach(r, stage)) return {"stage not reached"};
  auto* button = static_cast<QPushButton*>(control_at(r.p, stage, name));
  const QString before = state(r);
  if (key == 0) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    // The button gets the focus first, since only the focused button is meant to answer the key.
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key));
  }
  settle();
  return {before, state(r)};
}

}  // namespace

class Keyboard_tests : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a button with a stage where it is enabled; the summary names its button
  // close_button and the error report Close_button. Each button gets one row for Return and one
  // for keypad Enter.
  void enterOnAFocusedButtonDoesWhatAClickDoes_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    const struct {
      const char* row;
      int stage;
      const char* button;
    } buttons[] = {{"ACCEPT DIRECTORY", step_2, "Accept_button"},
                   {"USE THE SOURCE FILE DIRECTORY", step_2, "Quick_button"},
                   {"GO BACK A STEP", step_2, "Go_back_a_step_button"},
                   {"EXIT", step_2, "Exit_button"},
                   {"ASSEMBLE", step_3, "Assemble_button"},
                   {"summary's OK", summary_shown, "close_button"},
                   {"error report's OK", report_shown, "Close_button"}};
    for (const auto& b : buttons) {
      QTest::addRow("%s, Enter", b.row) << b.stage << b.button << int(Qt::Key_Return);
      QTest::addRow("%s, keypad Enter", b.row) << b.stage << b.button << int(Qt::Key_Enter);
    }
  }

  // The click must change the state, so that a key press doing nothing cannot match it; the key
  // press must then give the same before-and-after pair.
  void enterOnAFocusedButtonDoesWhatAClickDoes() {
    QFETCH(int, stage);
    QFETCH(QString, button);
    QFETCH(int, key);
    const QStringList clicked = press(stage, button, 0);
    QCOMPARE(clicked.size(), 2);
    QVERIFY2(clicked[0] != clicked[1], "the click changes nothing");
    QCOMPARE(press(stage, button, key), clicked);
  }

  // Qt marks the focused control once the keyboard has moved the focus in a window; the user
  // must see the mark before that, so the control looks as it does after the first Tab.
  void theFocusedControlIsMarkedFromTheStart_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("control");
    QTest::newRow("at start: the step-1 drive list") << int(at_start) << "Step1_drive_list";
    QTest::newRow("step 2: the step-2 drive list") << int(step_2) << "Step2_drive_list";
    QTest::newRow("step 3: ASSEMBLE") << int(step_3) << "Assemble_button";
    QTest::newRow("summary: OK") << int(summary_shown) << "close_button";
    QTest::newRow("error report: OK") << int(report_shown) << "Close_button";
  }

  void theFocusedControlIsMarkedFromTheStart() {
    QFETCH(int, stage);
    QFETCH(QString, control);
    program_with_source r(one_line_source);
    QVERIFY(reach(r, stage));
    QWidget& window = window_at(r.p, stage);
    QWidget* focused = control_at(r.p, stage, control);
    // The window is made active and waited for, so that QApplication::focusWidget reports this
    // window's focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), focused);

    const QImage from_the_start = focused->grab().toImage();
    window.setAttribute(Qt::WA_KeyboardFocusChange);  // what the first Tab does
    // Setting the attribute must not change the look, so the focus mark was already drawn before
    // any Tab.
    QCOMPARE(focused->grab().toImage(), from_the_start);
    focused->clearFocus();
    // Removing the focus must change the image, so the image did carry a mark.
    QVERIFY2(focused->grab().toImage() != from_the_start, "the focus leaves no mark");
  }

  // Tab into the file list marks its first file as the focused one; Enter, keypad Enter or the
  // blank take that file, in the folder of start-up as in one the user moved to after going
  // back from step 2.
  void theKeysTakeTheFileTheTabFocusMarks_data() {
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("key");
    const struct {
      const char* name;
      int key;
    } keys[] = {
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"blank", Qt::Key_Space}};
    // Both folders are tried with each of the three keys, six rows in all.
    for (const bool moved : {false, true})
      for (const auto& k : keys)
        QTest::addRow("%s, %s", moved ? "another folder after going back" : "at start", k.name)
            << moved << k.key;
  }

  void theKeysTakeTheFileTheTabFocusMarks() {
    QFETCH(bool, moved);
    QFETCH(int, key);
    program_with_source r(one_line_source);
    QVERIFY(reach(r, at_start));
    program& p = r.p;
    QString expected = r.dirs.source + "/prog.asm";
    if (moved) {
      // next.asm is written into dirs.other; going back from step 2 and browsing there makes it
      // the only file listed.
      expected = r.dirs.other + "/next.asm";
      QVERIFY(write_file(expected, one_line_source));
      QVERIFY(p.accept_file("prog.asm"));
      p.click("Go_back_a_step_button");
      QVERIFY(p.browse_step_1(r.dirs.other));
    }
    // Waits until the list shows only the expected file name.
    QVERIFY(QTest::qWaitFor(
        [&] { return p.listed_files() == QStringList{QFileInfo(expected).fileName()}; }));
    QWidget& window = p.control_window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* list = p.control<file_list>("Step1_file_list");
    // The focus is placed on the directory list first, so a single Tab moves it into the file
    // list.
    p.control("Step1_directory_list")->setFocus();
    QTest::keyClick(p.control("Step1_directory_list"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    // The Tab must make the expected file the current one.
    QCOMPARE(static_cast<QFileSystemModel*>(list->model())->filePath(list->currentIndex()),
             expected);

    QTest::keyClick(list, Qt::Key(key));
    settle();
    // The key must take that file and move the window to step 2.
    QCOMPARE(p.control_window().step(), 2);
    QCOMPARE(p.text("Source_file"), expected);
  }

  // Three stages, one per window, each with its labels laid out.
  void everySingleLineLabelHoldsItsText_data() {
    QTest::addColumn<int>("stage");
    QTest::newRow("control window") << int(step_3);
    QTest::newRow("summary") << int(summary_shown);
    QTest::newRow("error report") << int(report_shown);
  }

  void everySingleLineLabelHoldsItsText() {
    QFETCH(int, stage);
    program_with_source r(one_line_source);
    QVERIFY(reach(r, stage));
    settle();
    for (const QLabel* caption : window_at(r.p, stage).findChildren<QLabel*>()) {
      // Word-wrapped labels may spread over several lines, so only single-line labels are
      // measured.
      if (caption->wordWrap()) continue;
      // A label narrower than its text's horizontal advance would cut its caption.
      QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()),
               qPrintable(caption->objectName() + ": " + caption->text()));
    }
  }
};

BRISMORE_UI_TEST_MAIN(Keyboard_tests)
#include "Keyboard_tests.moc"
