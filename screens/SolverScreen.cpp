// The solver screen's frame, its buttons, the solve and its messages.
#include "screens/SolverScreen.h"

#include <cstdio>
#include "platform/graphics.h"
#include "screens/AssetFiles.h"
#include "screens/HitBox.h"
#include "screens/SolvedBoard.h"

// Each frame draws the labels, hands mouse input to the editor with Buttons() as callback, then
// draws what `result` calls for. Solve() and the clear button only change state, so a message
// stays up in later frames until either of them runs again.
std::chrono::steady_clock::time_point (*SolverScreen::Now)() =
    [] { return std::chrono::steady_clock::now(); };

SolverScreen::SolverScreen() = default;

bool SolverScreen::step() {
    // Once left, further calls draw nothing and keep returning false.
    if (left) return false;
    editor.BeginFrame();
    outtextrect(300, 50, 580, 100, "拖拽输入题目，求解答案(*^_^*)");
    outtextrect(700, 500, 300, 50, "返回主菜单");
    outtextrect(700, 400, 300, 50, "清空所有数字");
    outtextrect(700, 300, 300, 50, "点此求解");

    if (!editor.TakeInput([this](int x, int y) { return Buttons(x, y); })) {
        left = true;
        return false;
    }

    setfont(38, 0, kGameFace);
    if (result == kSolved) {
        DrawSolvedBoard(editor, n, start, end, text, sizeof text);
        outtextrect(650, 180, 400, 100, text);
    } else if (result == kFailed) {
        std::snprintf(text, sizeof text, "(￣_￣|||)无解%d次！", wrongTimes);
        outtextrect(650, 180, 400, 100, text);
    } else {
        text[0] = '\0';
    }

    editor.EndFrame();
    return true;
}

// Tested in this order: "返回主菜单", "点此求解", "清空所有数字".
BoardEditor::Press SolverScreen::Buttons(int x, int y) {
    if (Inside(x, y, 700, 500, 1000, 550)) return BoardEditor::Press::Leave;
    if (Inside(x, y, 700, 300, 1000, 350)) {
        Solve();
    } else if (Inside(x, y, 700, 400, 1000, 450)) {
        // `wrongTimes` survives clearing: after two failures and a clear, the next failure shows
        // 3.
        result = kNothingShown;
        editor.ClearAll();
    } else {
        return BoardEditor::Press::None;
    }
    return BoardEditor::Press::Acted;
}

// The time covers the conflict test and the search; the working board itself is never changed.
void SolverScreen::Solve() {
    start = Now();
    // A board with a repeated digit fails here without starting the search.
    if (editor.s1.IsNotWrong() && SolveSudoku(editor.s1, s2)) {
        end = Now();
        Saveto(n, s2);
        result = kSolved;
    } else {
        // `n` and `end` keep their values from the last successful solve; only `result` keeps them
        // off the screen.
        ++wrongTimes;
        result = kFailed;
    }
}
