// The main window "LOM": the site directory, the build buttons and every menu command. It shows
// the Shell's state and relays its commands to the Shell.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string_view>
#include <vector>

#include "lom/utilities.h"

class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;

namespace lom {

class EmailFixWindow;
class HelpWindow;
class NewsWindow;
class RenameWindow;
class ResizerWindow;
class Shell;

namespace qt {
class WindowReporter;
}

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    /// "*shell" and "*reporter" must remain live while the window is in use; the window
    /// gives the reporter its displays and becomes the parent of its message boxes.
    MainWindow(Shell& shell, qt::WindowReporter& reporter);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Exactly "off" disables "Do it!", "do one", "group" and "Exit"; any other text enables.
    void toggler(std::string_view state);
    /// Left edge of the screen, 5580 twips above its bottom.
    void place_on_screen();

  private slots:
    void on_Command1_clicked();
    void on_Command10_clicked();
    void on_Command11_clicked();
    void on_Command3_clicked();
    void on_Command2_clicked();
    void on_Command5_clicked();
    void on_Command6_clicked();
    void on_Command8_clicked();
    void on_Command9_clicked();
    void on_Command7_clicked();
    void on_Command12_clicked();
    void on_Command4_clicked();

    void on_mnu_kq_triggered();
    void on_mnu_lc_triggered();
    void on_mnu_rename_triggered();
    void on_mnu_resizer_triggered();
    void on_mnu_dirfix_triggered();
    void on_mnu_addt_triggered();
    void on_openhtmls_triggered();
    void on_mnu_alltemplates_triggered();
    void on_mnu_editftplist_triggered();
    void on_mnu_editftpbat_triggered();
    void on_menu_file_quit_triggered();
    void on_mnu_editjump_triggered();
    void on_mnu_reloadjumpto_triggered();
    void on_mnu_fixemail_triggered();
    void on_mnu_news_triggered();
    void on_getnames_triggered();
    void on_mnu_cleanquotes_triggered();
    void on_mnu_rs_triggered();
    void on_menu_js_triggered();
    void on_mnu_ptop_triggered();
    void on_mnu_tabpipe_triggered();
    void on_mnu_piclist_triggered();
    void on_mnu_picsizeimage_triggered();
    void on_mnu_NewYear_triggered();
    void on_mnu_sitemap_triggered();
    void on_mnu_singlehtml_triggered();
    void on_menu_utils_grab_triggered();
    void on_grab_redirect_triggered();
    void on_mnu_graball_triggered();
    void on_mnu_graball_trim_triggered();
    void on_mnu_newnews_triggered();
    void on_menu_help_triggered();

  protected:
    /// Closing the window while a command runs asks that command to end.
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_controls();
    void build_menus();
    /// Shows the shell's state: which buttons, labels and menu entries (main_form_shown).
    void refresh();
    void jumpto(int index);
    void convert_clipboard(ConvertMode mode);
    /// The converter window, made at its first use.
    EmailFixWindow& emailfix();
    template <typename Command>
    void run_build(Command command);

    Shell& shell_;
    qt::WindowReporter& reporter_;

    QLabel *status_ = nullptr, *pass_label_ = nullptr;
    QLineEdit* directory_ = nullptr;
    std::vector<QAction*> jump_items_;
    // The windows opened without blocking this one; each is made at its first use, and a
    // window that its frame's close control discards is made afresh at the next.
    QPointer<RenameWindow> rename_;
    QPointer<ResizerWindow> resizer_;
    QPointer<EmailFixWindow> emailfix_;
    QPointer<NewsWindow> news_;
    QPointer<HelpWindow> help_;
};

}  // namespace lom
