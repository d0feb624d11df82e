// The challenge screen's frame, its buttons, the generated puzzle, the verdict and the counters.
#include "screens/ChallengeScreen.h"

#include <cstdio>
#include "platform/graphics.h"
#include "screens/AssetFiles.h"
#include "screens/HitBox.h"
#include "screens/SolvedBoard.h"

int ChallengeScreen::CorrectTimes = 0;
std::chrono::steady_clock::time_point (*ChallengeScreen::Now)() =
    [] { return std::chrono::steady_clock::now(); };

ChallengeScreen::ChallengeScreen() = default;

bool ChallengeScreen::step() {
    if (left) return false;
    editor.BeginFrame();
    // The solver screen's frame has this shape with its own texts and places. Each screen lists its own, as they
    // stand on the screen: a table shared by the two would hide which screen draws what.
    outtextrect(280, 50, 500, 100, "鼠标拖拽输入数字(*^_^*)");
    std::snprintf(counter, sizeof counter, "你已成功做出%d道题\n继续加油哦！", CorrectTimes);
    outtextrect(680, 20, 500, 100, counter);
    outtextrect(695, 580, 350, 50, "返回主菜单");
    outtextrect(695, 510, 350, 50, "清空所有数字");
    outtextrect(695, 440, 200, 50, "电脑求解");
    outtextrect(695, 370, 200, 50, "生成题目");
    outtextrect(695, 300, 200, 50, "验证正误");

    if (!editor.TakeInput([this](int x, int y) { return Buttons(x, y); })) {
        left = true;
        return false;
    }

    setfont(38, 0, kGameFace);
    text[0] = '\0';
    if (result == kSolutionShown) {
        DrawSolvedBoard(editor, n, start, end, text, sizeof text);
    } else if (result >= kGenerated && result <= kWrong) {
        // Clues stand one pixel left of and above where placed tiles stand: the only mark of a clue.
        editor.DrawDigits(n, 1);
        static const char* const kMessages[] = {
            "o(*￣▽￣*)\n题目已经生成了哦！",
            "o(*￣▽￣*)太棒了！\n成功解出这个数独！",
            "o(*￣▽￣*)下次加油哦\n你的答案是错误的！",
        };
        std::snprintf(text, sizeof text, "%s", kMessages[result - kGenerated]);
    }
    if (result != kNothingShown) outtextrect(630, 180, 400, 100, text);

    editor.EndFrame();
    return true;
}

// Tested from "返回主菜单" down to "验证正误". The hit boxes start at the labels' left edge but are narrower
// than their rectangles.
BoardEditor::Press ChallengeScreen::Buttons(int x, int y) {
    if (Inside(x, y, 695, 580, 995, 630)) return BoardEditor::Press::Leave;
    if (Inside(x, y, 695, 510, 995, 560)) {
        result = kNothingShown;
        editor.ClearAll();
    } else if (Inside(x, y, 695, 440, 845, 490)) {
        ShowSolution();
    } else if (Inside(x, y, 695, 370, 845, 420)) {
        Generate();
    } else if (Inside(x, y, 695, 300, 845, 350)) {
        Verdict();
    } else {
        return BoardEditor::Press::None;
    }
    return BoardEditor::Press::Acted;
}

// A new puzzle replaces the board and the tiles; the selection and a drag in progress stay.
void ChallengeScreen::Generate() {
    nextOne = true;
    editor.s1.CreatProblem();
    result = kGenerated;
    start = Now();
    if (editor.s1.IsNotWrong() && SolveSudoku(editor.s1, s2)) end = Now();
    Saveto(n, editor.s1);
    editor.ClearTiles();
}

// Only right after "生成题目": the board keeps the puzzle and the player's digits, so it can still be judged.
void ChallengeScreen::ShowSolution() {
    if (result != kGenerated) return;
    Saveto(n, s2);
    result = kSolutionShown;
    editor.ClearTiles();
}

// Any full board that obeys the rules is correct; each generated puzzle counts once.
void ChallengeScreen::Verdict() {
    if (!nextOne) return;
    if (editor.s1.IsOK()) {
        --CreateNum;
        if (CreateNum == 0) CreateNum = 80;
        result = kCorrect;
        ++CorrectTimes;
        nextOne = false;
    } else if (editor.s1.size != 0) {
        result = kWrong;
    }
}
