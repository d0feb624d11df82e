// The challenge screen's frame, its buttons, the generated puzzle, the verdict and the counters; Option2 runs it.
#include "screens/ChallengeScreen.h"

#include <cstdio>
#include "platform/graphics.h"
#include "screens/HitBox.h"
#include "screens/Options.h"

int ChallengeScreen::CorrectTimes = 0;
std::chrono::steady_clock::time_point (*ChallengeScreen::Now)() =
    [] { return std::chrono::steady_clock::now(); };

ChallengeScreen::ChallengeScreen() = default;

bool ChallengeScreen::step() {
    if (left) return false;
    editor.BeginFrame();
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

    setfont(38, 0, "方正喵呜体");
    text[0] = '\0';
    if (result == 1) {
        DrawPicture(102, 202, false);
        const double seconds = std::chrono::duration<double>(end - start).count();
        std::snprintf(text, sizeof text, "o(*￣▽￣*)解出来了！\n求解时长为%.4f秒", seconds);
    } else if (result >= 2 && result <= 4) {
        // Clues stand one pixel left of and above where placed tiles stand: the only mark of a clue.
        DrawPicture(101, 201, true);
        static const char* const kMessages[] = {
            "o(*￣▽￣*)\n题目已经生成了哦！",
            "o(*￣▽￣*)太棒了！\n成功解出这个数独！",
            "o(*￣▽￣*)下次加油哦\n你的答案是错误的！",
        };
        std::snprintf(text, sizeof text, "%s", kMessages[result - 2]);
    }
    if (result != -1) outtextrect(630, 180, 400, 100, text);

    editor.EndFrame();
    return true;
}

// Tested from "返回主菜单" down to "验证正误". The hit boxes start at the labels' left edge but are narrower
// than their rectangles.
BoardEditor::Press ChallengeScreen::Buttons(int x, int y) {
    if (Inside(x, y, 695, 580, 995, 630)) return BoardEditor::Press::Leave;
    if (Inside(x, y, 695, 510, 995, 560)) {
        result = -1;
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

void ChallengeScreen::DrawPicture(int dx, int dy, bool skipEmpty) {
    for (int p = 0; p < 9; ++p) {
        for (int q = 0; q < 9; ++q) {
            const int digit = n[q * 9 + p];
            if (skipEmpty && digit == 0) continue;
            putimage(q * 50 + dx, p * 50 + dy, editor.Tile(digit), SRCCOPY);
        }
    }
}

// A new puzzle replaces the board and the tiles; the selection and a drag in progress stay.
void ChallengeScreen::Generate() {
    nextOne = 1;
    editor.s1.CreatProblem();
    result = 2;
    start = Now();
    if (editor.s1.IsNotWrong() && SolveSudoku(editor.s1, s2)) end = Now();
    Saveto(n, editor.s1);
    editor.ClearTiles();
}

// Only right after "生成题目": the board keeps the puzzle and the player's digits, so it can still be judged.
void ChallengeScreen::ShowSolution() {
    if (result != 2) return;
    Saveto(n, s2);
    result = 1;
    editor.ClearTiles();
}

// Any full board that obeys the rules is correct; each generated puzzle counts once.
void ChallengeScreen::Verdict() {
    if (nextOne != 1) return;
    if (editor.s1.IsOK()) {
        --CreateNum;
        if (CreateNum == 0) CreateNum = 80;
        result = 3;
        ++CorrectTimes;
        nextOne = 0;
    } else if (editor.s1.size != 0) {
        result = 4;
    }
}

void Option2() {
    ChallengeScreen screen;
    while (screen.step()) {
    }
}
