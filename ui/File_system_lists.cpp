#include "File_system_lists.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <algorithm>

namespace {

// Icons and type names from what an entry is (volume root, folder, anything else), never from
// its contents. Qt's own provider asks the MIME database, which opens a file whose name does not
// settle its type, on the window's thread: reading /proc/kmsg as root froze the window for good.
class icons_by_kind : public QAbstractFileIconProvider {
 public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override { return icon(kind(info)); }
  QString type(const QFileInfo& info) const override {
    switch (kind(info)) {
      case Drive:
        return QStringLiteral("Drive");
      case Folder:
        return QStringLiteral("Folder");
      default:
        return QStringLiteral("File");
    }
  }

 private:
  static IconType kind(const QFileInfo& info) {
    return info.isRoot() ? Drive : info.isDir() ? Folder : File;
  }
};

// A model over the file system that learns of entries only through their directories and
// their status (stat), so that no entry can block it.
QFileSystemModel* file_system_model(QObject* parent) {
  // Shared and never destroyed before the models: a model does not own its icon provider.
  static icons_by_kind icons;
  auto* model = new QFileSystemModel(parent);
  model->setIconProvider(&icons);
  return model;
}

}  // namespace

volume_not_ready::volume_not_ready(const QString& root)
    : std::runtime_error("volume not ready: " + root.toStdString()) {}

file_list::file_list(QWidget* parent) : QListView(parent), model_(file_system_model(this)) {
  // Without QDir::CaseSensitive the name filter ignores case, as the masks of the system the
  // program comes from do: PROG.ASM is listed too.
  model_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
  model_->setNameFilters({"*.asm"});
  model_->setNameFilterDisables(false);
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The model keeps every directory it has listed, so a file of the previous directory would
// stay current, out of sight, and be taken by the next Enter or blank. The view starts over as
// with a new model: no file current, and Tab into it marks the first file again.
void file_list::set_directory(const QString& directory) {
  reset();
  setRootIndex(model_->setRootPath(directory));
}

// The current file is the one the focus mark is on: Tab into the list makes the first file
// current without selecting it, and Enter must take it as the blank does.
QString file_list::file_name() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? model_->filePath(current) : QString();
}

void file_list::keyPressEvent(QKeyEvent* event) {
  QListView::keyPressEvent(event);
  emit key_typed(event->key());
}

directory_list::directory_list(QWidget* parent, file_list* files)
    : QTreeView(parent), model_(file_system_model(this)) {
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The tree fills and sorts itself in the background, which moves the rows: keep the current
  // directory in view until the user scrolls, expands, collapses or presses anything.
  const auto reveal = [this] {
    if (revealing_) scrollTo(currentIndex());
  };
  connect(model_, &QFileSystemModel::directoryLoaded, this, reveal);
  connect(model_, &QAbstractItemModel::layoutChanged, this, reveal);
  const auto stop_revealing = [this] { revealing_ = false; };
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, stop_revealing);
  connect(this, &QTreeView::expanded, this, stop_revealing);
  connect(this, &QTreeView::collapsed, this, stop_revealing);
  connect(this, &QAbstractItemView::pressed, this, stop_revealing);
  if (files != nullptr)
    connect(selectionModel(), &QItemSelectionModel::currentChanged, files,
            [this, files] { files->set_directory(directory()); });
}

QString directory_list::directory() const {
  return model_->filePath(currentIndex());
}

void directory_list::set_directory(const QString& directory) {
  const QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
  setRootIndex(model_->setRootPath(drive_list::drive_of(path)));
  const QModelIndex current = model_->index(path);
  for (QModelIndex opened = current; opened.isValid() && opened != rootIndex();
       opened = opened.parent())
    expand(opened);
  setCurrentIndex(current);
  scrollTo(current);
  revealing_ = true;
}

drive_list::drive_list(QWidget* parent, directory_list& directories)
    : QComboBox(parent), directories_(directories) {
  QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
  std::stable_partition(volumes.begin(), volumes.end(), [](const QStorageInfo& volume) {
    return volume.isValid() && volume.isReady();
  });
  for (const QStorageInfo& volume : volumes) addItem(volume.rootPath());
  // Queued, so that a volume that is not ready is reported through the event loop and never
  // from inside the combo box's own event handling.
  connect(this, &QComboBox::activated, this, &drive_list::choose_drive, Qt::QueuedConnection);
}

void drive_list::set_drive(const QString& root) {
  if (findText(root) < 0) addItem(root);
  setCurrentIndex(findText(root));
}

QString drive_list::drive_of(const QString& directory) {
  const QStorageInfo volume(directory);
  return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

void drive_list::choose_drive(int index) {
  const QString root = itemText(index);
  const QStorageInfo volume(root);
  if (!volume.isValid() || !volume.isReady() || !QFileInfo(root).isReadable())
    throw volume_not_ready(root);
  directories_.set_directory(root);
}
