// The per-user settings that remember the directories, used like a registry key that is opened,
// read, written and closed: QSettings of organisation and application "Brismore", whose native
// format on Linux is the INI file $XDG_CONFIG_HOME/Brismore/Brismore.conf, with the values in the
// group "Software/Brismore".
#pragma once

#include <QSettings>
#include <QString>
#include <string>

class settings_key {
 public:
  settings_key();

  // Opens the group; with `create` a missing group counts as created. Fails when the settings
  // cannot be read or written (a corrupt or unwritable file) or, without `create`, when the
  // group does not exist.
  bool open_key(bool create);
  bool value_exists(const QString& name) const { return settings_.contains(name); }
  // The value, empty when missing.
  std::string read_string(const QString& name) const;
  void write_string(const QString& name, const std::string& value);
  void close_key();

 private:
  // One object for the program's lifetime: a file found corrupt once stays reported as such.
  QSettings settings_;
};
