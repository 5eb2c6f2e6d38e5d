// The directory window "Lom directory listing": a drive list, a directory tree and two file
// lists of the chosen directory; "Okay" makes that directory the site directory.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace lom {

class Shell;

namespace qt {
class WindowReporter;
}

/// The roots a user picks a drive from: the drives on Windows; elsewhere "/" and the file
/// systems mounted below /media, /mnt and /run/media, where extra and removable disks go.
QStringList drive_roots();

class DirWindow : public QDialog {
    Q_OBJECT

  public:
    /// Opens at the site directory. "*shell" and "*reporter" must remain live while the
    /// window is in use.
    DirWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent = nullptr);
    DirWindow(const DirWindow&) = delete;
    DirWindow& operator=(const DirWindow&) = delete;

    /// The directory chosen in the tree, ending with "/".
    QString chosen_dir() const;

  private slots:
    void on_Command2_clicked();
    void on_Command1_clicked();
    void on_Drive1_activated(int index);

  private:
    void open_at(const QString& root, const QString& dir);
    void show_files(const QString& dir);

    Shell& shell_;
    qt::WindowReporter& reporter_;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QComboBox* drives_ = nullptr;
    QListWidget *text_files_ = nullptr, *all_files_ = nullptr;
};

}  // namespace lom
