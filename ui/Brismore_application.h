// The application object: its title, and the one place where an exception that escapes an
// event handler is caught and handed to the error report window.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class brismore_application : public QApplication {
 public:
  using exception_handler = std::function<void(std::exception_ptr)>;

  brismore_application(int& argc, char** argv);

  void set_exception_handler(exception_handler handler) { handler_ = std::move(handler); }
  bool notify(QObject* receiver, QEvent* event) override;

  // The text of the last-resort message box for an exception that reached main.
  static QString last_resort_text(const std::exception_ptr& error);
  // Shows that message box; the program then ends with this status.
  static int last_resort(const std::exception_ptr& error);

 private:
  exception_handler handler_;
};
