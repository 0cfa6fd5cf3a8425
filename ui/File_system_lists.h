// The three lists of the source and output steps: a drive list (the mounted volumes), a
// directory list that the drive list drives, and a file list that the directory list feeds.
#pragma once

#include <QComboBox>
#include <QListView>
#include <QString>
#include <QTreeView>
#include <stdexcept>

class QFileSystemModel;
class QKeyEvent;

// A volume chosen in a drive list that is not ready or cannot be read (a drive without a disk).
class volume_not_ready : public std::runtime_error {
 public:
  explicit volume_not_ready(const QString& root);
};

// Files of one directory whose names match "*.asm" in any case; hidden files are left out.
class file_list : public QListView {
  Q_OBJECT

 public:
  explicit file_list(QWidget* parent);
  void set_directory(const QString& directory);
  // Full path of the current file, the one the focus mark is on; empty when none is current.
  QString file_name() const;

 signals:
  void key_typed(int key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFileSystemModel* model_;
};

// The directory tree of one volume with the current directory selected.
class directory_list : public QTreeView {
 public:
  // `files`, when given, follows the current directory.
  directory_list(QWidget* parent, file_list* files);
  QString directory() const;
  void set_directory(const QString& directory);

 private:
  QFileSystemModel* model_;
  bool revealing_ = false;
};

// The mounted volumes by their root paths, ready ones first. Choosing one moves the directory
// list to its root, or throws volume_not_ready.
class drive_list : public QComboBox {
 public:
  drive_list(QWidget* parent, directory_list& directories);
  QString drive() const { return currentText(); }
  void set_drive(const QString& root);
  // Root path of the volume that holds `directory`.
  static QString drive_of(const QString& directory);

 private:
  void choose_drive(int index);

  directory_list& directories_;
};
