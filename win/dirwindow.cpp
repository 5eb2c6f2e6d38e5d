/*
 * Lets the user pick a directory in a tree that is read from disk level by level, and gives the
 * choice to the shell. A tree item's lParam is its index in item_paths_, so tree and vector are
 * emptied together and the vector otherwise only grows. The tree's notifications do the rest:
 * opening an item adds its children, selecting one fills both file lists. The loop in run ends
 * once done_ is set, by either button or by closing the window.
 */
#include "win/dirwindow.h"

#include <commctrl.h>

#include <algorithm>

#include "base/paths.h"
#include "shell/shell.h"
#include "win/app.h"
#include "win/reporter.h"

namespace lom::win {

namespace {

// The closing separator makes prefix comparisons stop at whole names: "C:\ab\" does not begin with
// "C:\a\", though "C:\ab" begins with "C:\a". A root such as "C:\" already has it and stays as it
// is.
std::wstring with_backslash(std::wstring dir) {
    if (dir.empty() || (dir.back() != L'\\' && dir.back() != L'/')) dir += L'\\';
    return dir;
}

bool less_ci(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

bool starts_with_ci(const std::wstring& text, const std::wstring& prefix) {
    // The length test must come first: the comparison reads prefix.size() characters of text.
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// The names in `dir` of directories (or of files matching `pattern`), sorted without case.
std::vector<std::wstring> list_names(const std::wstring& dir, const wchar_t* pattern,
                                     bool directories) {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((with_backslash(dir) + pattern).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    // A directory that cannot be read and a pattern that matches nothing both end here, with an
    // empty list.
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring name = data.cFileName;
        const bool is_dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // These two are directories as well; as tree items they would lead back to the same level
        // or the one above, without end.
        if (name == L"." || name == L"..") continue;
        if (is_dir == directories) out.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(out.begin(), out.end(), less_ci);
    return out;
}

// The drive a directory lies on: the longest root that begins its path.
std::size_t drive_of(const std::vector<std::wstring>& roots, const std::wstring& dir) {
    // A path under none of the roots gives 0, the first drive, and so does an empty list of roots.
    // A caller must therefore check the result against roots.size() before it uses it as an index.
    std::size_t best = 0, best_length = 0;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (starts_with_ci(with_backslash(dir), roots[i]) && roots[i].size() > best_length) {
            best = i;
            best_length = roots[i].size();
        }
    }
    return best;
}

void fill_list(HWND list, const std::vector<std::wstring>& names) {
    // Drawing is off while the list is refilled, so it does not flicker; the new content then
    // needs the InvalidateRect below to be painted.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& n : names) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

std::vector<std::wstring> drive_roots() {
    std::vector<std::wstring> roots;
    wchar_t buffer[512];
    const DWORD n = GetLogicalDriveStringsW(512, buffer);
    // The buffer holds the roots one after another, each with its own null, and one more null at
    // the end. After "C:\" p moves on by 3 + 1 characters to "D:\". A count of 0 means failure and
    // one of 512 or more a buffer too small; both give no roots.
    for (const wchar_t* p = buffer; n > 0 && n < 512 && *p != L'\0'; p += lstrlenW(p) + 1) {
        roots.emplace_back(p);
    }
    return roots;
}

DirWindow::DirWindow(Shell& shell, WindowReporter& reporter, HWND owner)
    : Window(forms::dir_form(), owner), shell_(shell), reporter_(reporter) {
    roots_ = drive_roots();
    HWND drives = control("Drive1");
    // The list's positions are later used as indexes into roots_, so its entries must stand in the
    // same order.
    for (const std::wstring& r : roots_) {
        SendMessageW(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.c_str()));
    }
    const std::wstring site = wide_from_bytes(shell_.site_dir());
    const std::size_t drive = drive_of(roots_, site);
    SendMessageW(drives, CB_SETCURSEL, drive, 0);
    // Selecting a drive by message sends no CBN_SELCHANGE, so the tree has to be filled here.
    if (drive < roots_.size()) open_at(roots_[drive], site);
}

void DirWindow::run() {
    show();
    run_modal(GetWindow(hwnd(), GW_OWNER), [this] { return done_; });
    // The owner is enabled again by now, so Windows can activate it when this window goes, rather
    // than a window of another program.
    hide();
}

HTREEITEM DirWindow::add_item(HTREEITEM parent, const std::wstring& path,
                              const std::wstring& label) {
    // Stored before the insert, so that the index in lParam is valid as soon as the tree knows the
    // item.
    item_paths_.push_back(path);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(label.c_str());
    insert.item.lParam = static_cast<LPARAM>(item_paths_.size() - 1);
    // Whether it has subdirectories is found when it is opened.
    insert.item.cChildren = I_CHILDRENCALLBACK;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(control("Dir1"), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void DirWindow::fill_children(HTREEITEM item) {
    HWND tree = control("Dir1");
    // An item that has children is not read again; otherwise opening it a second time would add
    // every name twice.
    if (TreeView_GetChild(tree, item) != nullptr) return;
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    TreeView_GetItem(tree, &data);
    // A copy, not a reference: add_item appends to item_paths_, which may move its strings while
    // the loop still needs this one.
    const std::wstring dir = item_paths_[static_cast<std::size_t>(data.lParam)];
    for (const std::wstring& name : list_names(dir, L"*", true)) {
        add_item(item, with_backslash(dir) + name, name);
    }
}

void DirWindow::open_at(const std::wstring& root, const std::wstring& dir) {
    HWND tree = control("Dir1");
    // The tree is emptied first, so that a notification it sends meanwhile still finds its path in
    // item_paths_.
    TreeView_DeleteAllItems(tree);
    item_paths_.clear();
    HTREEITEM at = add_item(TVI_ROOT, root, root);
    // Down from the root, one level of the path at a time.
    const std::wstring target = with_backslash(dir);
    std::wstring path = root;
    // With root "C:\" and dir "C:\www\site" the target is "C:\www\site\". The rounds take "www",
    // then "site"; path is then as long as the target and the loop ends. A dir on another drive
    // fails the prefix test at once, which leaves the root chosen.
    while (starts_with_ci(target, path) && target.size() > path.size()) {
        const std::size_t end = target.find_first_of(L"\\/", path.size());
        const std::wstring name = target.substr(path.size(), end - path.size());
        // The children must be in the tree before they can be searched. If the expansion below
        // asks for them again, fill_children finds them there and adds nothing.
        fill_children(at);
        HTREEITEM found = nullptr;
        for (HTREEITEM c = TreeView_GetChild(tree, at); c != nullptr;
             c = TreeView_GetNextSibling(tree, c)) {
            TVITEMW data{};
            data.mask = TVIF_PARAM;
            data.hItem = c;
            TreeView_GetItem(tree, &data);
            const std::wstring& p = item_paths_[static_cast<std::size_t>(data.lParam)];
            if (CompareStringOrdinal(p.c_str(), -1, (path + name).c_str(), -1, TRUE) ==
                CSTR_EQUAL) {
                found = c;
                break;
            }
        }
        // A level that is not on disk ends the walk; the deepest one found is selected, and path
        // names it.
        if (found == nullptr) break;
        TreeView_Expand(tree, at, TVE_EXPAND);
        at = found;
        path = with_backslash(path + name);
    }
    TreeView_SelectItem(tree, at);
    TreeView_EnsureVisible(tree, at);
    // Making the row visible scrolls to its label's start, which cuts the levels above it off
    // at the left; the row stays in view at the left edge, with the path that leads to it.
    SendMessageW(tree, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    show_files(path);
}

std::string DirWindow::chosen_dir() const {
    HWND tree = control("Dir1");
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = TreeView_GetSelection(tree);
    if (data.hItem == nullptr || !TreeView_GetItem(tree, &data)) {
        // With nothing selected in the tree, the drive's root is the choice; with no drive either,
        // the result is empty. CB_GETCURSEL answers -1 for no selection, hence the test before the
        // cast.
        const LRESULT drive = SendMessageW(control("Drive1"), CB_GETCURSEL, 0, 0);
        if (drive < 0 || static_cast<std::size_t>(drive) >= roots_.size()) return {};
        return utf8_from_wide(roots_[static_cast<std::size_t>(drive)]);
    }
    return utf8_from_wide(with_backslash(item_paths_[static_cast<std::size_t>(data.lParam)]));
}

void DirWindow::show_files(const std::wstring& dir) {
    // A file list's caption is its pattern.
    for (const char* name : {"File1", "File2"}) {
        const std::wstring pattern = wide_from_bytes(form().find(name)->caption);
        fill_list(control(name), list_names(dir, pattern.c_str(), false));
    }
}

LRESULT DirWindow::on_notify(const NMHDR& header) {
    if (header.hwndFrom != control("Dir1")) return 0;
    if (header.code == TVN_GETDISPINFOW) {
        auto& info = reinterpret_cast<const NMTVDISPINFOW&>(header);
        // The tree reads the answer from this same structure, so it must be written through the
        // const header.
        auto& item = const_cast<TVITEMW&>(info.item);
        if (item.mask & TVIF_CHILDREN) {
            const std::wstring& dir = item_paths_[static_cast<std::size_t>(item.lParam)];
            // Answers the I_CHILDRENCALLBACK set in add_item: 1 gives the item its expand button.
            // The whole directory is listed to find this out.
            item.cChildren = list_names(dir, L"*", true).empty() ? 0 : 1;
        }
    } else if (header.code == TVN_ITEMEXPANDINGW) {
        const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
        // Sent before the item opens, so the children are there in time; a collapse lacks the
        // TVE_EXPAND bit and adds nothing.
        if (view.action & TVE_EXPAND) fill_children(view.itemNew.hItem);
    } else if (header.code == TVN_SELCHANGEDW) {
        const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
        show_files(item_paths_[static_cast<std::size_t>(view.itemNew.lParam)]);
    }
    return 0;
}

void DirWindow::on_control(const forms::Control& control, int code) {
    const std::string_view n = control.name;
    if (n == "Drive1" && code == CBN_SELCHANGE) {
        // Needs this->, as the parameter hides the method of the same name.
        const LRESULT index = SendMessageW(this->control("Drive1"), CB_GETCURSEL, 0, 0);
        if (index < 0 || static_cast<std::size_t>(index) >= roots_.size()) return;
        const auto drive = static_cast<std::size_t>(index);
        // A drive keeps no directory of its own here; the site's drive opens at the site
        // directory, any other at its root.
        const std::wstring site = wide_from_bytes(shell_.site_dir());
        open_at(roots_[drive], drive_of(roots_, site) == drive ? site : roots_[drive]);
    } else if (n == "Command2" && code == BN_CLICKED) {
        bool changed;
        {
            // The block ends the life of owner right after the command, before done_ is looked at
            // again.
            BoxOwner owner(reporter_, hwnd());
            changed = shell_.changethedirectory(chosen_dir());
        }
        // A directory that cannot be entered has been reported; the user may pick another.
        if (changed) done_ = true;
    } else if (n == "Command1" && code == BN_CLICKED) {
        // Leaves without a call to the shell, so the choice made in the tree is dropped.
        done_ = true;
    }
}

}  // namespace lom::win
