/*
 * Lets the user pick a directory and hands it to the shell. The drive box sets the root of the
 * tree, and the tree's current row decides what the two file lists show. The constructor and a
 * drive choice both move the tree through open_at; a click in the tree reaches show_files through
 * the selection model's signal. The dialog is accepted only when the shell reports that it changed
 * directory.
 */
#include "qt/dirwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <algorithm>

#include "qt/builder.h"
#include "qt/reporter.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {

namespace {

// The closing slash keeps "/media/ab" from passing as a directory below "/media/a".
QString with_slash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// The drive a directory lies on: the longest root that begins its path.
int drive_of(const QStringList& roots, const QString& dir) {
    // For "/media/usb/site", both "/" and "/media/usb/" begin the path; the second wins with 11
    // characters against 1. When no root matches, the first one is the answer.
    int best = 0;
    qsizetype best_length = -1;
    for (int i = 0; i < roots.size(); ++i) {
        const QString root = with_slash(roots[i]);
        if (with_slash(dir).startsWith(root, Qt::CaseInsensitive) && root.size() > best_length) {
            best = i;
            best_length = root.size();
        }
    }
    return best;
}

}  // namespace

QStringList drive_roots() {
    QStringList roots;
#ifdef Q_OS_WIN
    for (const QFileInfo& drive : QDir::drives()) roots << drive.absolutePath();
#else
    roots << QStringLiteral("/");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        const bool extra_disk = path.startsWith(QStringLiteral("/media/")) ||
                                path.startsWith(QStringLiteral("/mnt/")) ||
                                path.startsWith(QStringLiteral("/run/media/"));
        if (extra_disk && volume.isValid() && volume.isReady() && QFileInfo(path).isDir() &&
            !roots.contains(path)) {
            roots << path;
        }
    }
    // The sort leaves out the first entry, so "/" stays at index 0, where drive_of falls back to.
    std::sort(roots.begin() + 1, roots.end());
#endif
    return roots;
}

DirWindow::DirWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent)
    : QDialog(parent), shell_(shell), reporter_(reporter) {
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    qt::build_form(forms::dir_form(), this);
    tree_ = findChild<QTreeView*>(QStringLiteral("Dir1"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Column 0 holds the names; size, type and date are of no use for picking a directory.
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    // Deep directories scroll sideways rather than lose their names to "...".
    tree_->setIndentation(12);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    drives_ = findChild<QComboBox*>(QStringLiteral("Drive1"));
    const QStringList roots = drive_roots();
    drives_->addItems(roots);

    // The file lists only show what a directory holds.
    auto file_list = [this](const char* name) {
        auto* list = findChild<QListWidget*>(QString::fromUtf8(name));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        return list;
    };
    text_files_ = file_list("File1");
    all_files_ = file_list("File2");

    // The model reads directories in the background; the chosen one comes into view once
    // the levels above it are read.
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this] { tree_->scrollTo(tree_->currentIndex()); });
    // A view gets a new selection model with setModel, so this connection has to come after that
    // call, and before open_at sets the first row.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { show_files(model_->filePath(current)); });

    const QString site = qt::to_qstring(shell_.site_dir());
    const int drive = drive_of(roots, site);
    // Setting the index in code does not send activated, so the tree is opened explicitly on the
    // next line.
    drives_->setCurrentIndex(drive);
    open_at(drives_->itemText(drive), site);
    // Ties each on_<objectName>_<signal> slot to its child, so the controls must exist and be
    // named by now.
    QMetaObject::connectSlotsByName(this);
}

QString DirWindow::chosen_dir() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) return with_slash(drives_->currentText());
    return with_slash(model_->filePath(current));
}

void DirWindow::open_at(const QString& root, const QString& dir) {
    model_->setRootPath(root);
    // The tree starts one level above the root, so that the root itself is a row the user can
    // choose. For "/" the parent is the invalid index, which stands for the model's top.
    tree_->setRootIndex(model_->index(root).parent());
    // The site directory ends with a slash, which cleanPath takes off.
    const QModelIndex at = model_->index(QDir::cleanPath(dir));
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
    tree_->setCurrentIndex(at);
    tree_->scrollTo(at);
    // No signal comes when the row was current already, so the lists are filled here too.
    show_files(dir);
}

void DirWindow::show_files(const QString& dir) {
    const QDir d(dir);
    text_files_->clear();
    // Name filters ignore case, so "Notes.TXT" is listed; hidden files are left out unless asked
    // for.
    text_files_->addItems(d.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name));
    all_files_->clear();
    all_files_->addItems(d.entryList(QDir::Files, QDir::Name));
}

void DirWindow::on_Drive1_activated(int index) {
    const QString root = drives_->itemText(index);
    // A drive on this platform keeps no directory of its own; the site's drive opens at the
    // site directory, any other at its root.
    const QString site = qt::to_qstring(shell_.site_dir());
    open_at(root, drive_of(drive_roots(), site) == index ? site : root);
}

void DirWindow::on_Command2_clicked() {
    bool changed;
    {
        // The inner block ends the owner's life before accept() closes this window.
        qt::BoxOwner owner(reporter_, this);
        changed = shell_.changethedirectory(qt::to_std_string(chosen_dir()));
    }
    // A directory that cannot be entered has been reported; the user may pick another.
    if (changed) accept();
}

void DirWindow::on_Command1_clicked() { reject(); }

}  // namespace lom
