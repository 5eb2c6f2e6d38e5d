// The quiz blocks: a scripted multiple-choice quiz and a self-check form with feedback.
#pragma once

#include <string_view>

namespace lom {

class BlockInput;

/// Reads the title line and the question lines up to "</kqquiz1>"; the result is finished
/// markup and script, stored without line expansion.
void doquiz1(BlockInput& block);
/// Reads question and answer lines up to "</kqquiz2>", "</kqcheck" or "</kqcyk".
void doquiz2(BlockInput& block, int mode);

/// The quiz script used when the configuration directory holds no "quiz.txt": it provides
/// `itemReset` and `startQuiz` over the `killers` and `answers` arrays, and closes the script.
std::string_view default_quiz_script();

}  // namespace lom
