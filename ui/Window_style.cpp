/*
 * Gives the windows a shared look: fonts built from a fallback list of families at a pixel height,
 * palette helpers for text, background and entry colours, and factories that create a named,
 * placed child control with its font. Each control is created with its parent, so Qt's parent
 * ownership deletes it. banner reads the window's width, so the window must be sized first.
 * fit_labels_to_text only widens labels, so it belongs after all of them exist.
 */
#include "Window_style.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace window_style {

namespace {

// The designer's family first, then families with the same metrics or look that Linux
// distributions ship.
QStringList families(face family) {
  // face::arial, and any value outside the enum, fall through to the list after the switch.
  switch (family) {
    case face::copperplate_gothic_bold:
      return {"Copperplate Gothic Bold", "DejaVu Serif", "Liberation Serif", "serif"};
    case face::baskerville:
      return {"Baskerville", "Liberation Serif", "DejaVu Serif", "serif"};
    case face::ms_sans_serif:
      return {"MS Sans Serif", "Liberation Sans", "DejaVu Sans", "sans-serif"};
    case face::small_fonts:
      return {"Small Fonts", "Liberation Sans", "DejaVu Sans", "sans-serif"};
    case face::arial:
      break;
  }
  return {"Arial", "Liberation Sans", "DejaVu Sans", "sans-serif"};
}

// A captioned control owned by `parent` (Qt deletes it with its parent).
template <class Control>
Control* captioned(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                   const QFont& font) {
  // Control must have a (text, parent) constructor, as QLabel and QPushButton do.
  auto* result = new Control(text, parent);
  result->setObjectName(name);
  result->setGeometry(geometry);
  result->setFont(font);
  return result;
}

}  // namespace

QFont font(face family, int pixel_height, bool bold, bool underline) {
  QFont result;
  result.setFamilies(families(family));
  // A pixel size keeps text the same size against the designed pixel geometry, whatever the
  // screen's DPI.
  result.setPixelSize(pixel_height);
  result.setBold(bold);
  result.setUnderline(underline);
  return result;
}

void set_text_colour(QWidget& widget, const QColor& colour, colour_when when) {
  QPalette palette = widget.palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (group == QPalette::Disabled && when == colour_when::enabled) continue;
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget.setPalette(palette);
}

void set_background(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  // Without auto-fill a child widget does not paint its Window colour, so a label's purple would
  // not show.
  widget.setAutoFillBackground(true);
}

void set_disabled_text_colour(QWidget& window, const QColor& colour) {
  QPalette palette = window.palette();
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, colour);
  window.setPalette(palette);
}

void set_entry_colour(QWidget& widget, const QColor& colour, const QColor& disabled_text) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabled_text);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled_text);
  widget.setPalette(palette);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              const QFont& font) {
  return captioned<QLabel>(parent, name, text, geometry, font);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                    const QFont& font) {
  auto* result = captioned<QPushButton>(parent, name, text, geometry, font);
  // autoDefault is what makes a focused button answer Enter.
  result->setAutoDefault(true);
  return result;
}

QLabel* banner(QWidget* window, const char* name, int height, int pixel_height) {
  // The width is read now, so the window must already have its fixed size; a later resize leaves
  // the banner short.
  auto* result = label(window, name, "Brismore.", QRect(0, 0, window->width(), height),
                       font(face::copperplate_gothic_bold, pixel_height, true));
  result->setAlignment(Qt::AlignCenter);
  set_background(*result, purple);
  set_text_colour(*result, Qt::black, colour_when::always);
  return result;
}

void centre_on_screen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the window stays where it is.
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // Moves the window's centre to the area's centre: in a 1920 by 1080 area at the origin, a 329 by
  // 348 window has centre (164, 173) and goes to (959 - 164, 539 - 173) = (795, 366).
  window.move(area.center() - window.rect().center());
}

void mark_focus_from_start(QWidget& window) {
  // Showing a window clears the attribute, so it is set again whenever the window is shown.
  class focus_marker : public QObject {
   public:
    // Parented to the window, so it is deleted with it; each call adds another filter.
    explicit focus_marker(QWidget& window) : QObject(&window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show)
        static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
      return false;
    }
  };
  new focus_marker(window);
}

void fit_labels_to_text(QWidget& window) {
  for (QLabel* caption : window.findChildren<QLabel*>()) {
    if (caption->wordWrap()) continue;
    const int text_width = caption->fontMetrics().horizontalAdvance(caption->text());
    // Only widens and keeps the height, so a label designed wider than its text stays as it was.
    if (caption->width() < text_width) caption->resize(text_width, caption->height());
  }
}

}  // namespace window_style
