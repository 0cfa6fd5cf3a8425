// The directory and file lists show a folder from what the file system says of its entries and
// never open a file: reading a file can block for good (/proc/kmsg, a FIFO nobody writes).
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QFileInfo>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Window_test_support.h"

using namespace ui_test;

namespace {

// Names of the entries of one folder that anything opens while this watch lasts (inotify reports
// every open, whichever thread or library makes it); opened folders are left out.
class opened_entries {
 public:
  explicit opened_entries(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ =
        fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
  }
  ~opened_entries() {
    if (fd_ >= 0) ::close(fd_);
  }
  opened_entries(const opened_entries&) = delete;
  opened_entries& operator=(const opened_entries&) = delete;

  bool watching() const { return watching_; }

  // The entries opened since the watch began, each once.
  QStringList names() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR) && !names_.contains(event->name))
          names_ << event->name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names_;
  }

 private:
  int fd_;
  bool watching_ = false;
  QStringList names_;
};

// Keeps a reader of the FIFOs from hanging the test: whenever something holds one open for
// reading (or waits in open() for a writer), the watchdog opens and closes its writing end, so
// the reader sees end-of-file; it remembers which FIFOs it had to release.
class fifo_watchdog {
 public:
  explicit fifo_watchdog(const QStringList& fifos) {
    for (const QString& fifo : fifos) paths_.push_back(QFile::encodeName(fifo).toStdString());
    thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  }

  QStringList released() {
    const std::lock_guard lock(mutex_);
    return released_;
  }

 private:
  void watch(std::stop_token stop) {
    while (!stop.stop_requested()) {
      for (const std::string& path : paths_) {
        // Without a reader, a non-blocking open for writing fails (ENXIO) and changes nothing.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        ::close(fd);
        const QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName();
        const std::lock_guard lock(mutex_);
        if (!released_.contains(name)) released_ << name;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::vector<std::string> paths_;
  std::mutex mutex_;
  QStringList released_;
  std::jthread thread_;  // last: stopped and joined before the members it uses go
};

bool make_fifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Everything a view can ask of the rows under `parent`, icons and types included.
void ask_every_row(const QAbstractItemView& view, const QModelIndex& parent) {
  const QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(parent); ++row)
    for (int column = 0; column < model.columnCount(parent); ++column)
      for (const int role : {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole})
        model.data(model.index(row, column, parent), role);
}

}  // namespace

class Folder_browsing_tests : public QObject {
  Q_OBJECT

 private slots:
  // Stands in for /proc: a regular file whose name says nothing of its type ("kmsg"), which a
  // file-type guess would open to read, and FIFOs with and without the .asm extension, which
  // block the reader that opens them. Browsing /proc itself proves nothing where the tests do
  // not run as root (/proc/kmsg cannot be opened), and as root a reader would take the kernel's
  // messages from the system log.
  void aFolderIsShownWithoutOpeningItsFiles() {
    settings_directory settings;
    directories dirs;
    const QString folder = dirs.other;
    QVERIFY(write_file(folder + "/prog.asm", "              RET\r\n"));
    QVERIFY(write_file(folder + "/kmsg", "<6>a kernel message\n"));
    QVERIFY(QDir(folder).mkdir("nested"));
    QVERIFY(make_fifo(folder + "/x.asm"));
    QVERIFY(make_fifo(folder + "/pipe"));
    fifo_watchdog watchdog({folder + "/x.asm", folder + "/pipe"});
    opened_entries opened(folder);
    QVERIFY(opened.watching());
    settings.remember(dirs.source, dirs.output);
    program p;

    QVERIFY(p.browse_step_1(folder));
    QTRY_COMPARE(p.listed_files(), QStringList{"prog.asm"});
    auto* directories = p.control<directory_list>("Step1_directory_list");
    QTRY_COMPARE(directories->model()->rowCount(directories->currentIndex()), 1);
    auto* files = p.control<file_list>("Step1_file_list");
    ask_every_row(*files, files->rootIndex());
    ask_every_row(*directories, directories->currentIndex());
    p.control_window().grab();
    settle();

    QCOMPARE(watchdog.released().join(", "), QString());
    QCOMPARE(opened.names().join(", "), QString());
  }
};

BRISMORE_UI_TEST_MAIN(Folder_browsing_tests)
#include "Folder_browsing_tests.moc"
