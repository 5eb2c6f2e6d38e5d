#include "blocks/kqquiz.h"

#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/text.h"
#include "blocks/blocks.h"
#include "blocks/handler.h"
#include "expansion/expandline.h"
#include "generator/runstate.h"

namespace lom {

namespace {

// A question line has at most 11 fields; those after the fifth count only for marks.
constexpr std::size_t kQuizFields = 11;

/// The quiz script file's lines, or the built-in script when the user has none.
std::string quiz_script(BlockInput& block) {
    const Env& env = block.env;
    const std::string path = env.config_dir + "quiz.txt";
    std::string bytes;
    if (env.fs->is_file(path)) {
        if (env.fs->read(path, bytes)) return bytes;
        if (!block.state.quiz_file_reported) {
            block.state.quiz_file_reported = true;
            block.report_block("Oops! Can't read " + path + " -- the built-in quiz script is used");
        }
    }
    return std::string(default_quiz_script());
}

}  // namespace

void doquiz1(BlockInput& block) {
    std::string& line = block.line;
    if (!block.next()) {
        block.unclosed("Oops! Missing kqquiz1 close!");
        return;
    }
    const std::string title = line;
    std::string killers, answers;
    for (;;) {
        if (!block.next()) {
            block.unclosed("Oops! Missing kqquiz1 close!");
            return;
        }
        if (line.starts_with("</kqquiz1>")) break;
        replace_all(line, "<TAB>", "\t");
        std::vector<std::string> fields(5);
        std::vector<std::string_view> pieces = split(line, '\t');
        if (pieces.size() > kQuizFields) pieces.resize(kQuizFields);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            std::string field(pieces[k]);
            if (field.starts_with("*")) {
                answers += "'";
                answers += static_cast<char>(96 + k);
                answers += "',";
                field.erase(0, 1);
            }
            // The fields stand in double-quoted script strings.
            replace_all(field, "\\", "\\\\");
            field = quotetitle(field);
            if (k < fields.size()) fields[k] = std::move(field);
        }
        if (!killers.empty()) killers += ",\r\n";
        killers += "\"" + fields[0] + "$$" + fields[1] + "%%" + fields[2] + "^^" + fields[3] +
                   "&&" + fields[4] + "\"";
    }
    if (!answers.empty()) answers.pop_back();
    replace_all(killers, "'", "\\'");

    std::string out = "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n\r\nvar killers = new Array(\r\n";
    out += killers;
    out += "\r\n);\r\nvar answers = new Array(" + answers + ");\r\n\r\n";
    for (const std::string& script_line : split_lines(quiz_script(block))) {
        out += script_line;
        out += "\r\n";
    }
    out += "<A HREF=\"javascript: itemReset(); startQuiz(true, 0);\"><B>QUIZ TIME: " + title +
           "</B></A>\r\n";
    replace_all(out, "@TITLE", title);
    line = std::move(out);
    // Finished markup: the script's braces, "$$" and "%%" must not meet the line expansion.
    block.verbatim = true;
}

namespace {

std::string feedback_box(int height, int question) {
    return "</font><textarea wrap=physical rows=\"" + std::to_string(height) +
           "\" cols=\"45\" NAME=feedback" + std::to_string(question) +
           " title=\"Feedback\"></textarea>";
}

// The answers of a question stand indented as in a list, yet they are radio buttons, not list
// items: a block with a list's spacing holds them, which a screen reader does not announce
// as an empty list.
constexpr std::string_view kAnswersOpen = "<div style=\"margin:1em 0;padding-left:40px\">";
constexpr std::string_view kAnswersClose = "</div>";

}  // namespace

void doquiz2(BlockInput& block, int mode) {
    (void)mode;  // the dispatcher knows only mode 1
    std::string& line = block.line;
    std::string body;
    int question = 0;
    int height = 0;
    auto close_question = [&] {
        if (question > 0) {
            body += "\r\n" + feedback_box(height, question) +
                    "<font face=\"geneva,arial,helvetica,helv\" size=2>" +
                    std::string(kAnswersClose);
        }
    };
    for (;;) {
        if (!block.next()) {
            block.unclosed("Oops! Missing kqquiz2 close!");
            return;
        }
        if (line.starts_with("</kqquiz2>") || line.starts_with("</kqcheck") ||
            line.starts_with("</kqcyk")) {
            break;
        }
        if (starts_with_ci(line, "Q:")) {
            close_question();
            ++question;
            body += "\r\n<P><B>Question: " + std::string(trim(from_pos(line, 3))) + "\r\n</B>" +
                    std::string(kAnswersOpen);
            height = 0;
            continue;
        }
        if (line.starts_with("::")) {
            close_question();
            ++question;
            body += "\r\n<P><B>" + std::string(trim(from_pos(line, 3))) + "\r\n</B>" +
                    std::string(kAnswersOpen);
            continue;
        }
        line = quotetitle(line);
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) {
            block.report("Oops! kqquiz2");
            return;
        }
        const std::string answer = line.substr(0, bar);
        std::string feedback = line.substr(bar + 1);
        const int line_height = static_cast<int>(feedback.size() / 40) + 1;
        if (line_height > height) height = line_height;
        // The feedback stands in a single-quoted script string.
        replace_all(feedback, "\\", "\\\\");
        replace_all(feedback, "'", "&rsquo;");
        const std::string q = std::to_string(question);
        // The label ties the answer's text to its button, for a screen reader and a click.
        body += "\r\n<label><INPUT TYPE=radio name=" + q + " onclick=\"form.feedback" + q +
                ".value='" + feedback + "'\">" + answer + "</label><BR>";
    }
    line =
        "<table width=\"100%\" border=0 cellspacing=0 cellpadding=0><tr><td>"
        "<FORM><font face=\"geneva,arial,helvetica,helv\" size=2>\r\n" +
        body + "\r\n" + feedback_box(height, question) + "\r\n" + std::string(kAnswersClose) +
        "</FORM>\r\n" + "</td></tr></table><p>";
}

}  // namespace lom
