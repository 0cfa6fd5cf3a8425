/*
 * Sets the application's names, hands any exception that escapes event delivery to an installed
 * handler, and builds the last-resort message box for an exception that reaches main.
 */
#include "Brismore_application.h"

#include <QMessageBox>

#include "base/Error_catalogue.h"

brismore_application::brismore_application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Brismore");
  setOrganizationName("Brismore");
}

bool brismore_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // With no handler installed, the exception is rethrown to notify's caller.
    if (!handler_) throw;
    handler_(std::current_exception());
    // false reports the event as not handled once the handler has taken the exception.
    return false;
  }
}

QString brismore_application::last_resort_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const fatal_error& e) {
    // The standard exception box ends the message with a full stop.
    return QString::fromUtf8(e.what()) + ".";
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return "C or OS exception caught.";
  }
}

int brismore_application::last_resort(const std::exception_ptr& error) {
  QMessageBox::critical(nullptr, applicationName(), last_resort_text(error));
  return 1;
}
