// The look the three windows share: the designer's fonts (or the nearest installed families),
// colours, and small factories that place a control at its designed position.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace window_style {

inline const QColor purple{0x80, 0x00, 0x80};
inline const QColor maroon{0x80, 0x00, 0x00};
inline const QColor aqua{0x00, 0xFF, 0xFF};
inline const QColor olive{0x80, 0x80, 0x00};
inline const QColor grey{0xC0, 0xC0, 0xC0};
inline const QColor dark_grey{0x80, 0x80, 0x80};
// Text of disabled controls on grey or aqua, and on olive.
inline const QColor grey_text{0x80, 0x80, 0x80};
inline const QColor light_grey_text{0xD8, 0xD8, 0xD8};

enum class face { copperplate_gothic_bold, arial, baskerville, ms_sans_serif, small_fonts };

// The face at a character height in pixels.
QFont font(face family, int pixel_height, bool bold = false, bool underline = false);

enum class colour_when { enabled, always };
// Text colour; with colour_when::enabled a disabled control keeps the style's greyed text.
void set_text_colour(QWidget& widget, const QColor& colour,
                     colour_when when = colour_when::enabled);
// Background of a window or label.
void set_background(QWidget& widget, const QColor& colour);
// The colour in which a window's disabled controls show their text.
void set_disabled_text_colour(QWidget& window, const QColor& colour);
// Background of the entry area of a list or combo box, enabled or not, and the colour of its
// text while disabled.
void set_entry_colour(QWidget& widget, const QColor& colour, const QColor& disabled_text);

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              const QFont& font);
// A push button that Enter and the keypad's Enter press while it has the focus, as Space does.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                    const QFont& font);
// "Brismore." across the top of a window, black on purple.
QLabel* banner(QWidget* window, const char* name, int height, int pixel_height);

void centre_on_screen(QWidget& window);

// Marks the focused control from the start: Qt draws the focus mark only once a window has seen
// keyboard navigation.
void mark_focus_from_start(QWidget& window);
// Widens each single-line label of the window to its text, as the substitute fonts may be wider
// than the designer's; word-wrapped labels keep their width.
void fit_labels_to_text(QWidget& window);

}  // namespace window_style
