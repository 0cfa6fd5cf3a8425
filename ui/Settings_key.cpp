/*
 * Wraps one QSettings object so that the group Software/Brismore is opened, read, written and
 * closed like a registry key.
 */
#include "Settings_key.h"

#include <QFile>

settings_key::settings_key()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, "Brismore", "Brismore") {}

bool settings_key::open_key(bool create) {
  // Syncing first brings in the file, so status() reflects it.
  settings_.sync();
  if (settings_.status() != QSettings::NoError || !settings_.isWritable()) return false;
  settings_.beginGroup("Software/Brismore");
  if (create || !settings_.childKeys().isEmpty()) return true;
  // Leaves the empty group again, so a failed open needs no close_key.
  settings_.endGroup();
  return false;
}

std::string settings_key::read_string(const QString& name) const {
  return QFile::encodeName(settings_.value(name).toString()).toStdString();
}

void settings_key::write_string(const QString& name, const std::string& value) {
  settings_.setValue(name, QFile::decodeName(value.c_str()));
}

void settings_key::close_key() {
  settings_.endGroup();
  settings_.sync();
}
