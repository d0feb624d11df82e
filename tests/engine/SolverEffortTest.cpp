// The solver keeps its pruning: the hardest boards of each kind are answered within a count of boards visited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "EngineTestKit.h"
#include "engine/BoardText.h"
#include "engine/LeastCompletion.h"
#include "engine/SearchKit.h"
#include "engine/Sudoku.h"

namespace {

using enginetest::Board;

// A completed board keeps the given digits and breaks no rule.
::testing::AssertionResult CompletesTheGivens(const Sudoku& given, const Sudoku& out) {
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        if (out.num[r][c] < 1 || out.num[r][c] > 9) return ::testing::AssertionFailure() << "cell " << k << " empty";
        if (given.num[r][c] != 0 && given.num[r][c] != out.num[r][c])
            return ::testing::AssertionFailure() << "given digit changed at cell " << k;
    }
    if (!out.IsNotWrong()) return ::testing::AssertionFailure() << "a rule is broken: " << enginetest::Digits(out);
    return ::testing::AssertionSuccess();
}

struct Hard {
    const char* kind;
    const char* cells;
    bool solvable;
    long budget;  // boards visited; about three times what the solver needs today, 50 at least
    bool flagsCleared = false;
};

// The slowest boards, counted in boards visited, of the benchmark's sets and families (today's
// counts in the comments). A search that loses its pruning needs thousands of times as many.
const Hard kHardest[] = {
    // forum hardest 1106: 427, 739, 305 (1532, 1332, 1258 before digits' templates were checked)
    {"hardest", "003900000400080036008000100040060073800000010000002000004070068600000000700000500", true, 1300},
    {"hardest", "003000000400080036008000100040060073000900000000002005004070068600000000700600500", true, 2250},
    {"hardest", "100000780006080100009000006000004050600590001900010008002000000000300000800060007", true, 950},
    // top1465: 67; 17 digits: 67, 71 (302; 696, 416 before)
    {"top1465", "000300250000040030100000000038000020000060004005000000020800000000500700600000100", true, 250},
    {"17 digits", "000000001000000002003045000000000040000670100005000000000002030060000000170080900", true, 250},
    {"17 digits", "000000000000001002034000050000000030000060040100002000006000007050430000200800000", true, 250},
    // sparse boards without completion: 69, 66, 66, 66; 2140 and 5348 before the search branched on a
    // digit's places and matched each unit's cells to digits
    {"no completion", "000000000000000012003007005000006008000070300120000000000020000009000400060150000", false, 250},
    {"no completion", "000000001000000002000004000000000030000150000046000070000005060007030400190020000", false, 200},
    {"no completion", "000000000000000012003045000000000400006000000010207000000800000004030500070000300", false, 200},
    {"no completion", "001000840000000000020130000100000000000000003570300000010003004080071002000000001", false, 200},
    // several completions, the least one wanted: 97, 501
    {"several", "000000000000001002003000040000006000005000000010078600000540003060000100700000000", true, 300},
    {"several", "000000001000000200000056000000000007000200000087000090000307000100000009300004000", true, 1550},
    // nearly empty: 831, 742, and the empty board: 184
    {"nearly empty", "000000000000000000000000000000000000000000750000000000000000000000000000000003000", true, 2500},
    {"nearly empty", "000000000000000100000000000000000000000000300000000000000000000004000000000000020", true, 2250},
    {"empty", "000000000000000000000000000000000000000000000000000000000000000000000000000000000", true, 600},
    // found by the hill climb of bench/engine/WorstBoardClimb.cpp (bench/data/worst_*.txt): a sparse
    // board with several completions that took 6.3 million boards, one without completion that took
    // 640,000, and the worst of a short climb from each family, today 775, 694, 66, 110, 738, 95 (the
    // second 1,274 before the band search asked the clause search each question in turns)
    {"several", "000000000000005000000000020800000000000000108000000000000000060000000000000000000", true, 2350},
    {"no completion", "000000301000000700734010050000000007473050100000000000000000400541070003000000500", false, 3850},
    {"no completion", "000000000000000430430000050000000009000000800100008000000806042000200006001000090", false, 200},
    {"typed over", "000400000080930510027000009000000900900000700000000005000000000070590000000010000", true, 350},
    {"several", "800000000000000081000000000040000900000000000000900800000000000002000000000000020", true, 2250},
    {"unique", "000000003900800000060700090300005800000076350470180000100000067600007000703050200", true, 300},
    // a longer climb: 521, 66, 66, 111 and 519 (7,728, 50,172, 26,146, 245,179 and 5,252 before walks
    // kept their place, counts narrowed units by their matchings and checked the digits' templates)
    {"several", "203000900000040006900000000000000700000000000000080320000000000010000000600700009", true, 1600},
    {"no completion", "890000000000002501007000600705006000000001000001000008000000000060300010000005000", false, 200},
    {"no completion", "000570000060000970700000008010020050005803009000000000200000600006050000080069002", false, 200},
    {"typed over", "000400000040930510607000039000000900900000700030000005000000000070590000000000000", true, 350},
    {"several", "203000900000040005900000000000000700000000000000080320000000000010000000600700009", true, 1600},
    // the worst of a climb of four CPU minutes from sparse boards with several completions: 3,196,
    // one question of the walk running past a thousand boards; 807 now
    {"several", "000001000400072000000000200000000000360000050000020000000000000000000006010800000", true, 9600},
    // the worst of a climb of four CPU minutes from sparse boards without completion: 13,358 boards,
    // 12-16 ms, before the clause search took turns with the band search; then 1,034: the band
    // search's first turn and the clause search's 10; 581 now, the clause search's turn halfway
    {"no completion", "000081000000000000200900030000106000090000070800400500000003140006000000010060000", false, 3100},
    // the worst of a climb of two and a half CPU minutes from boards typed over, as its digits read:
    // 21,170 boards, 7-12 ms (one question of the walk took 9,759 boards to find a completion); then
    // 1,088, 635 now
    {"typed over", "000000005000000000500010408200600080070000050800000000600003000012000040004006000", true, 3300},
    // the worst of a climb of 30 CPU minutes, by time, from boards typed over, once the clause
    // search took turns with the band search: 7,386 boards, 3-4 ms, over a millisecond (the band
    // search alone 2,519 boards, the clause search alone about 460); 566 once a count cut short by its
    // turn went on with a longer run and the walk's questions restarted, 490 now
    {"typed over", "000000000000070000000201000007010000000000600040600025000000001000060052020040000", true, 1700},
    // the worst of the next climb of 30 CPU minutes from boards typed over: 1,620 boards, about 1 ms
    // (the band search's first turn spent on a count whose next, thorough run answers in 339); 507
    // now, the count's first run answering in 122 once nodes below which it ran long match units
    {"typed over", "030070000201600700000005000020050000000080000180003002358000600002000100000000000", true, 4900},
    // the worst of a climb of 20 CPU minutes from boards typed over (seed 610): 1,719 boards, 1.3 ms,
    // the band search's turn of 1,024 boards, the clause search's of 256 and the band search's again,
    // where the band search alone needs 1,232 and one question of its walk 853 of them; 465 once
    // the band search asked the clause search each question in turns
    {"typed over", "600300700008007200073000000080000001010400080200700000000072000000005009900000030", true, 1400},
    // found by a climb from typed-over boards on the band search that asks the clause search each
    // question (seed 741): the solver before took it 1,917 boards, 1.2 ms (the band search alone
    // 1,882, the clause search alone 606); 854 now
    {"typed over", "600000900700000000000000510902000000008200000000501090000905300030086000040000000", true, 2600},
    // flags cleared by hand, so units have spare digits and the general search answers: 178
    {"flags cleared", "000003000000000000000005000000000000030200000000900000060000000080140000040009000", true, 550, true},
};

TEST(SolverEffort, HardestBoardsOfEachKindStayWithinTheirBudget) {
    for (const Hard& h : kHardest) {
        SCOPED_TRACE(std::string(h.kind) + " " + h.cells);
        Sudoku board = Board(h.cells);
        if (h.flagsCleared)
            for (int u = 0; u < 9; ++u)
                for (int d = 0; d < 10; ++d) board.countRow[u][d] = board.countCol[u][d] = board.countGe[u][d] = false;
        Sudoku out;
        long nodes = 0;
        ASSERT_EQ(kelvora::SolveCounted(board, out, nodes), h.solvable);
        EXPECT_LE(nodes, h.budget);
        // With the flags cleared the givens bind nothing, so only regular boards must obey the rules.
        if (h.solvable && !h.flagsCleared) { EXPECT_TRUE(CompletesTheGivens(board, out)); }
    }
}

// The boards visited over the head of each puzzle set, against a bound a few per cent above today's
// total: a lost pruning rule (crossings of lines with boxes no longer narrowed, say, or a worse
// choice of branch cell) costs a third or more, and fails here, while a better rule passes. Each
// bound is the total measured when it was set, plus 5 %, rounded up; lower it when a change
// brings the totals down for good.
struct SetTotal {
    const char* set;
    int boards;  // taken from the top of the file
    long bound;
};

const SetTotal kSetTotals[] = {
    // measured: 5,410; 27,891; 81,393; 2,002; 7,211; 18,357; 48,522 (held at the older bound)
    {"17clue", 2000, 5690},        {"top1465", 1465, 29290},
    {"hardest1106", 375, 85470},   {"easy", 2000, 2110},
    {"sparse_unsolvable", 500, 7580}, {"several_completions", 500, 19280},
    {"nearly_empty", 500, 50430},
};

// Flags written by hand that leave units with spare digits and repeated digits (bench/data/worst_flags.txt):
// the general search took 55,000 to 93,000 boards on these (the first did not finish), 17,000 to
// 280,000 earlier; 62 at most once each digit's placements were laid out whole. The reference walk does not finish on them.
// The budgets are about twice what the solver visits since the clause search answers alone after the
// general search's first turn, asking that search's count about its long questions (the boards
// visited before that are in each board's note).
struct FlagBoard {
    const char* cells;
    const char* flags;   // rows, columns, boxes (81 each); digits 1-9
    const char* answer;  // the least completion, as the solvers before this one found it in seconds; null: none
    long budget = 200;   // boards visited
    bool near = false;   // boards a few changes away from it are checked against the clause search
};

const FlagBoard kFlagBoards[] = {
    // no completion: the digits' longest layouts just fill the pending cells, but fill no box as
    // often as it has pending cells; the general search ran minutes without finding that
    {"005200000690000080200200001303000060000000000070000000000500000020050500063200000",
     "010010000000000000010000000000001000000000000000000100000010000000010000001001000"
     "110000000000000101000010000000010000000010000000000000000010000000001000100000000"
     "010011100010000000100000000001000000000000000000001000010100000000010010000010000",
     nullptr},
    {"009200000690000080000200005303600000000009000000000000000000000020000000063200000",
     "010000001000000000000010000000001000000000001000000000000000000000010000001001000"
     "000000000100000001000000001000001010000000000000000001000000000000000000000000000"
     "000001001010000000000000000001000000000001001000000000000000000000000010000000000",
     "349258716695137284278246935323615478754389162861472359187594623422763891963221547"},
    {"009200000690000080000200005303600000000009000000000000000000000020000000063200000",
     "010000001000000000000010000000001000000000001000000000000000000000010000001001000"
     "000000000100000001000000001000001010000000000000000001000000000000000000000000000"
     "000001001010000000000010000001000000000001001000000000000000000000000010000000000",
     "349258716695137284278246935323615478754389162861472359187594623422763891963221547"},
    // no completion, as a SAT solver proves in a moment; the general search ran for minutes, then
    // took turns with the clause search, which refuted it in 5,377 boards in all; the counting bound
    // with shares refuted it in 1,300 boards, and 387 once it was solved from the last state's basis
    {"000000070077020000700007020060000250500008065760050030000000030060570000000008000",
     "000000100000000100000000100010011000000011000001000110001000000000001100000000010"
     "000000100000000100000000000000000000000010100000000110010000000000001010000010000"
     "000000100000000100000000100000010100000010000001011000000000000000010010000000000",
     nullptr, 1100, true},
    // no completion, found by a climb of 30 CPU minutes, by time: 43,454 boards, 0.25 s, where the
    // clause search alone takes 20,387 boards and the general search 218,159; 1,680 with the bound,
    // 384 with it solved from the last state's basis
    {"070000000000003008000000009000200336000000000200000090800100000050000306000000000",
     "000000100001000010000000001011001010000000000010000001100000010000011000000000000"
     "010000000000000100000000000110000000000000000001000000001000000001000000000001011"
     "000000100001000000000000001010000000010000000000001001000010000100000000001000000",
     nullptr, 1200},
    // no completion, the worst of the next climb of 30 CPU minutes, by time: 330,107 boards, 2.6 to
    // 3.1 s, the clause search alone 246,867 boards and the general search alone 101,097; the solver
    // before the general search kept its place between turns took 330,041; with the bound, 1,309,
    // and 200 with it solved from the last state's basis
    {"025000000520300099120000100055420900000000000284000060303058003341990003000000000",
     "000000100011000011010000000010100001000000000010000000000100010101100001000000000"
     "111010000010100010100110000000000001010010001000000010000000000000001001000000000"
     "000100000000000000100000000010100010000100000000000010101100000000000001001000000",
     nullptr, 600},
    // the worst of two more climbs of 30 CPU minutes: 477,749 boards, 4.9 s beside the other climb;
    // 22,565 with the bound, 662 with it solved from the last state's basis at every state; 5,732
    // once the layout bound narrowed the starting state, 9,315 once the clause search started from it
    {"400470000770450007700060047040000004000000308930040090000006060707000030020000009",
     "010100000000111000001100101100000000000000010001100000000000000000001000010000000"
     "001000010001100000000000000000100000000101000000001000001000000001001000000000110"
     "000100100000110000000000000001000001000000000001100001010100100000000000001000001",
     "495473816771457927762168547248734654456912378937845291513686762787329135629571489", 10000},
    // the worst of a flags climb of 720 CPU seconds, with the counting bound: the general search
    // answers it alone in 65 boards, but its first turn of 64 was cut short, and when the run again
    // counted as a later one the bound took it to 9,741 boards, 130 ms; 156, then 27 once the plain
    // search in the fill order tried it first
    {"000000000000676008001000000000000880006000000000000700606600000000600000000000880",
     "000000000000001100100000000000000010000001000000000100100001010000001000000000010"
     "000000000000000000000001000000000000000000100000001000000000110000000010000000000"
     "100000000000001100000000010000001000000000000000000010000001000000001000000000010",
     "895123467234676158761458293472395881986217345153864729626639574547681932319542886"},
    // the worst of the flags climb of 30 CPU minutes on the solver with the counting bound: 23,007
    // boards, 0.4 s, where the clause search alone takes 28,919 (0.17 s) and the general search alone
    // 8,730 (0.24 s); the solver before the bound took 29,650, 0.19 s; 1,377 with the bound solved
    // from the last state's basis; 11,602 once the general search's runs that start afresh went to
    // their own ends (4,824 before, when they began again at each turn and that happened to help
    // here), the clause search taking its eight times as many boards meanwhile;
    // 2,134 once the clause search started from the state the layout bound narrowed; 6,346 once the
    // clause search matched each unit's cells and that narrowing went
    {"000075070002050005200000007020070000007007006034090370002000400000000000000005730",
     "000010100010000010010000000000000000000001000001100110000100000000000000001000000"
     "010000000000001000010110100000000000010000100001010100001001100101000000000001000"
     "011000000000000100000010100010100100000000100000001100000000000000000000001000000",
     "486975271972551465251634987528479123397817546134296379712358492643192857829765734", 12000},
    // the worst of two climbs of 30 CPU minutes on the search in the fill order asking the bound at
    // every state alone: 0.25 s there, where the count and the walk answer in 20 ms; 3,159 and 2,978
    // boards in the rounds that run both
    {"033003050000020000000024724005040005630099007009600004010005903000030409330000020",
     "001010000010000000000100100000100000000011101000101000101010001000000000110000000"
     "001001000101010000001010001000001000001100001001110001000100001000100000001100100"
     "001000000011000000010010000000010000000001001000110000101000000001000000000000001",
     "933713856487526391126824724275148635631399287899652714712485963568231479334967528", 5000},
    {"000000000669001202693800080000900000001030008004070408090030000080200840006004008",
     "000000000100011001001001001000000000101000010000100010001000001000000010000101010"
     "000000000000001010000100000000000000001000100000100000001100000000100000010001010"
     "000001001000000010000000010000100000000000101000000000000001010011000000000100000",
     "248356791669241232693817285921983654651432978374675418492538167785261843136794528", 6000},
    // the worst of three climbs of 30 CPU minutes on the round led by that search: 6,226 boards,
    // 83 ms (the earlier rounds alone 0.15 s); 3,390, 60 ms, where the earlier rounds answer in 75
    // boards; and 165,304 boards, 1.1 s, where the earlier rounds took 9,261 boards, 0.12 s, the
    // search asking the bound at every state alone 0.5 s and the clause search 0.3 s: 31,541 boards
    // in the rounds that run both
    {"058080056010105550007300700000600000600031084000500607001000800400817030000100002",
     "000010010100001000001000100000001000100101000000010000100000000001000010110000000"
     "000001000000010000110001000001010000000100010100010100000011110001010010000000101"
     "100000010100010010000011000000001000000011000000101000100000000000000110001000000",
     "358784256417195553597362741249678315635231984178539627961423878424817136783156492", 6500},
    {"090000000300000006096000809000000000000090000000090000000000000000000000000000500",
     "000000001001001000000001001000000000000000000000000001000000000000000000000010000"
     "001000000000000001000000000000000000000000001000000000000010010000000000000000001"
     "001000001000000000000001001000000000000000000000000000000000000000000000000000000",
     "192846357348579126596123849817234695925691473634795281453918762261457938789362514", 600, true},
    {"500100700090029000000800000003900580000009002000000020000010000007600005000008005",
     "100010000010000001000000010001000011000000001000000000100000000000010000000000010"
     "000000000000000001001000100000001001100010000000000011000010100010000010010000000"
     "000010000010000001000000000000000000000001001010010010000000100100010010000010000",
     "562134798498729651971865234123947586635189472784523129856312947347696815219478365", 3500},
    // the worst of four climbs of 30 CPU minutes on these rounds: 31,209 boards, 0.22 s (the solver
    // before the bound was solved from the last state's basis 0.16 s, the clause search alone 0.11 s)
    {"000000000040897009400486009448400000002700010000007000000002018000400530900000200",
     "000000000000100011100101010000000000000000000000000100100000010001110000010000001"
     "000100001000100000000000000000100010000001010010001100010010000000000000000000001"
     "000100000000000111000000001110000010000100000000000000000000000010000000001000010",
     "897213456246897139435486729448471395372759612569327814753642918612498537984735261", 11000},
    // the worst board of every climb: 56,033 boards, 0.5 s, where the clause search alone takes 0.4 s
    // and the solver before the bound was solved from the last state's basis 0.75 s;
    // 19,874 once the clause search started from the state the layout bound narrowed
    {"500100700090029000000800050003900580000009002000000020000010000007600005000008005",
     "100010000010000001000010010001000011000000001000000000100000000000010100000000010"
     "000000000000000001001000100000001001100010000000000011000010100010010010010000000"
     "000010000010000001000010000000000000000001001010010010000000100100000010000010000",
     "572146798498529361961837254123974586385129472746385129859412637617693845234768915", 6000},
    // the worst of four climbs of 30 CPU minutes on the rounds with the guided walk: 30,799 boards,
    // 0.26 s (the clause search alone 0.11 s, the solver before the bound was solved from the last
    // state's basis 0.19 s)
    {"160040390002000500000007041002008006504790006506300000310006000842300074020004000",
     "110100000000010100100101000110000000000011001000010000001001000001000110000100000"
     "100000010011001000100100000100000100000100001000100100001000000000100001100101000"
     "010000000000000000100000100010101000000100101000001000001100010001100000000000100",
     "163648395612429583958377241392868576584792136576331829315986412842356974729214658", 9000},
    // no completion, the worst of a flags climb of 30 CPU minutes on the solver that gave the clause
    // search a quarter of the general search's turns on such boards: 609,348 boards, 3.4 s beside
    // five other climbs, where the clause search alone takes 67,275 boards (0.29 s) and the general
    // search alone 435,372 (2.7 s); 89,041 once such boards got the same share as the others, and
    // 18,445 once the guided count probed its questions with the shares (the general search alone 955),
    // 4,539 once the general search's runs that start afresh went to their own ends in turns;
    // 132 once the layout bound narrowed the starting state; 1,780 (5.5 ms) once the clause search
    // matched each unit's cells and that narrowing went
    {"900207030060678109060300000800000700000909000000000356000200055000670060080000056",
     "011000100100001111001000000000000110000000000001011000010010000000001001000010000"
     "000000001000001010000000000011000011000000100010001000101000100000010000000011001"
     "000000001001001110000000001000000000000000000001011100000000000000001100000011000",
     nullptr, 3500},
    // the worst of four flags climbs of 30 CPU minutes on that solver: 26,193 boards, 0.11 s, where
    // the general search alone takes 3,949 boards (21 ms) and the clause search alone 18,869 (92 ms)
    {"500000700000097000300000709000000000950003000003100000000000027080090003000070000",
     "000000100000000001000000100000000000000000001001000000000000100001000011000000100"
     "001000001000000010001000000000000000000000101001000000000000100010000000001000100"
     "000000000000000001000000101001010001101000000000000000000000010000000001001000000",
     "569518732128797456345236719214657398956483271873129564431865927587192643692374185", 5500},
    // the worst of four flags climbs of 30 CPU minutes on the solver that probes long questions with
    // the shares: 18,478 boards, 90 ms, where the clause search alone takes 5,085 boards (12 ms) and
    // the general search alone 7,060 (53 ms), but the clause search has a sixteenth of the turns once
    // a completion is known; 5,902 once the layout bound narrowed the starting state, 2,528 once the
    // clause search started from that
    {"290200084280100000040080080493000030000850000030050000060028507302002090000000060",
     "010100010110000010000000010001000001001000010000010000010011110011000001000000000"
     "010000000100100011000000000110000010010010000010000010000100000001001001000100100"
     "010100111010000010000100010001100001000000010000000000000001000000000000000001001",
     "291263584283145976546987182493571638625859741837654329469328517372412895158796263", 4000},
    // the worst of four such climbs once the walks handed each other their settled cells: 23,368
    // boards, 0.13 s, where the clause search alone takes 6,675 (11 ms) and the general search alone
    // 15,688 (0.11 s); 16,134 once the clause search's first completion went to the general search
    {"100071000020303020000501500000007700800840000820740232000010300000707000104000272",
     "100001100010100000110010000000000100000100000010100110101000000000001100100100000"
     "100000010010000000000000000001010110100000100101000100010000110001000100010000000"
     "010000000001010100010000000010000010000100110011000000000100000000000100011000100",
     "198271354526393127347581596954127768873846519821745232769412385285737941134658272", 4500},
    // the worst of four climbs once the general search's fresh runs went to their own ends in turns:
    // 52,931 boards, 0.31 s, where the clause search alone takes 19,958 (52 ms) and the general
    // search alone 37,417 (0.32 s); here its sibling with other flags, 46,764 boards there and 53,950
    // once the clause search kept an eighth of its turns, not a sixteenth, once a completion is known
    // (the clause search alone 33,624, 0.14 s, the general search alone 24,615, 0.18 s); 18,253 once
    // each question's probing runs asked a bound made from the question's own state; 6,214 once the
    // layout bound narrowed the starting state and checked each question's first probing run
    {"700900660030006202300000000000410606000005010700006000005500042300000090005005092",
     "000000101011000000000000000100101000000010000000000100010111000000000001010010001"
     "001000100001000000000010010000010001000000000000001010000101001000101001010001000"
     "001000000000001000010000000000000100100101000100001000001010000000010000000100000",
     "712935668437186252356429317529417636683295714741356289895573142364812593175645892", 7000},
    // the worst of four climbs of 25 CPU minutes on this solver, no completion: 39,008 boards, 0.16 s,
    // where the general search alone takes 6,001 (35 ms) and the clause search alone 81,489 (0.36 s),
    // but the clause search has eight times the general search's boards in each round of turns;
    // 1,664 once the layout bound narrowed the starting state
    {"401001000000000060400000073100130600823000500050000000007080050078000440000041421",
     "001100000100000000001100000100001000000010100000000000000010100000100110110100000"
     "000100001010010000101000110100000000001100000100000000100111000011010000000000000"
     "100100000000000000001001000011010010000000100001000000000000110000000010110100100",
     nullptr, 3000},
    // the worst of four climbs of 1,500 CPU seconds on the solver with the layout bound: 19,228
    // boards, 94 ms, where the general search alone takes 5,493 (37 ms) and the clause search alone
    // 627,796 (3.9 s); in turns the clause search spends 8,576 boards for nothing and the general
    // search needs 9,898; the solver before took 7,488; 5,878 (21 ms) once the clause search matched
    // each unit's cells, where it alone takes 8,496
    {"200000800000000005000083200000060000056103006000700004700003000000063000000000001",
     "010000000000010000001000010000000000100011000100000000000000000001000000100000000"
     "010000100000000000000000000000000000001001010001000000010000010000000000100111000"
     "000000000001000010010000010000000000101001000000001000000000000001000000000000000",
     "279514863836792145145683297617465982356123476924778354791253638462863519583946721", 9500},
    // the worst of four climbs of 1,500 CPU seconds on the solver whose clause search matches each
    // unit's cells: 28,550 boards, 0.13 s, where the clause search alone takes 10,932 (31 ms), one
    // question of its walk 8,821, and the general search alone 8,476 (61 ms); 17,030 (76 ms) once that
    // search kept a question's restarts across its turns; 10,170 once it answered alone, probing its
    // long questions
    {"000005000000000700750308274900350050000050000008020320700003000103005032007502044",
     "000000000000000000001110110001010000000010000011000010001000100111010000010110100"
     "100000101000000000001000101001010000000010000010100010110000000001100100010100000"
     "000010000000010010010100000000000001010010000010000000101000100011000000001100000",
     "291465358834271769756398274978356451412857693568129327725943816143685732687512944", 17000},
    // the worst of four climbs of 1,500 CPU seconds on the solver that keeps those restarts: 21,790
    // boards, 98 ms, where the clause search alone takes 14,248 (49 ms) and the general search alone
    // 19,270 (0.12 s); 10,951 once the clause search answered alone, probing its long questions
    {"700010000005604001004400077000400770000000300005008001406500610070002001008000800",
     "000000000100111000010100000000101100000000000100010000100111000110000000000000010"
     "000100000000000000000011000010110000000000000000100010001001010000100100100000000"
     "000110100100001000100000100000000000000000000001000000000001100010000000000001010",
     "781915263325674981964483577153429778842761359675838421436597612578342791298156834", 27000},
    // the clause search's settled cells move the guided walk on in the middle of a question here: a
    // bound kept from that question and asked of the next, which its programme does not describe
    // (a digit the question's state had lost has no share in it), gave a wrong answer
    {"099010740000005002010800400040097008009038090000660040072030900000003510070009013",
     "100100101000010000100100010000100011001100010000001000010000101001010000001000100"
     "000000000100110101000000001000000010110001000000010100000110101100100001010000000"
     "100000000000010000010100000000100000000000110000100001010000000000000001100010001",
     "599618743234795862617832459143597628769938195825661347372136984481273516976459213", 8000},
    // the worst of eight climbs of 30 CPU minutes on forms of this solver whose counts also took the
    // digits that the bound's weights rule out: 18,192 boards, 81 ms, where the clause search alone
    // takes 15,219 (48 ms) and the general search alone 7,196 (53 ms)
    {"000004050100680009010000409700000000580910660040903470086000506009003010010000020",
     "001100000100011000100000001000000000000011011001100101000011010111000000010000000"
     "000010100100100000000001000000010000100000010000100000010111000010010100000001001"
     "100000000000100000000110000000010110101000001000000000100000001000000000110001000",
     "985674152172683989314825469769248735583917661241963478486732596659493817817156324", 14000},
    {"009200000390000080000200005303600000000009000000000000000000000020000000063200000",
     "010000001001000000000010000000001000000000001000000000000000000000010000001001000"
     "001000000100000001000000001000001010000000000000000001000000000000000000000000000"
     "001000001010000000000000000001000000000001001000000000000000000000000010000000000",
     "459278163392156487678234925323615748741389256865427319187592634224763891963241572"},
    {"009200000690000080000200005303000000000009000000000000000000000020000000063200000",
     "010000001000000000000010000000000000000000001000000000000000000000010000001001000"
     "000000000100000001000000001000000010000000000000000001000000000000000000000000000"
     "000001001010000000000000000001000000000000001000000000000000000000000010000000000",
     "349278156695134287278296345323461785751389624864752913182647539427923861963215472"},
    {"009200000690000080000200005303600000000009000000000000000000000020000000063200000",
     "010000001000000000000010000000001000000000001000000000000000000000010000001001000"
     "000000000100010001000000001000001010000000000000000001000000000000000000000000000"
     "000001001010000000000000000001000000000001001000000000000000000000000010000000000",
     "439258167695137284278246395323615478841379652567482913182594736924763821763221549"},
    // a board of the kept flag climbs that the clause search alone took 55,565 boards over (0.26 s),
    // 51,301 of them on its walk's first question, which has no completion: the general search's
    // count refutes each of its digits at once; 4,524 once the clause search asked it, 4,715 with the
    // general search's first turn (10,551 in the turns the two took before)
    {"013004600070000000000800007050001000020007010000000703203101070037040001000007902",
     "000100000000000000000000110100000000010100000001000100011000110101000000010000101"
     "010000000110000100000000100000000010000000000000100100000001101000000100111000100"
     "100000100000100000000000100000010000000000100001000000011001100100100000000000101",
     "313284659572973418649815327958631245723197816461528793293151174837742561154367982", 8000},
    // the worst of four climbs of 1,500 CPU seconds on the solver whose clause search answers alone
    // and probes its long questions: 18,285 boards, 70 ms, where the general search alone takes 622
    // (4.6 ms): its first question and its walk's each run a thousand boards before a probe answers;
    // 14,023 once the probes' share grew as a question runs on
    {"068505001000000000000000501200060806000300020309000070004130800000009204260166803",
     "100011010000000000100000001010001000000000000000000101100000001011000000110101010"
     "011000000000001000010001010100010000000100001000001010000010010010000000101001010"
     "000000000000010000100000000000000000001000000010001010010100000101001001011100010",
     "968535241143279685725684531291467856874325129359861374534132867689759214267166893", 28000},
};

// The board with its hand-written flags.
Sudoku WithFlags(const FlagBoard& f) {
    Sudoku board = Board(f.cells);
    const char* bit = f.flags;
    for (auto* table : {board.countRow, board.countCol, board.countGe})
        for (int u = 0; u < 9; ++u)
            for (int d = 1; d <= 9; ++d) table[u][d] = *bit++ == '1';
    return board;
}

TEST(SolverEffort, HandWrittenFlagsAreAnsweredWithinBudget) {
    for (const FlagBoard& f : kFlagBoards) {
        SCOPED_TRACE(f.cells);
        ASSERT_EQ(std::string(f.flags).size(), 243u);
        const Sudoku board = WithFlags(f);
        Sudoku out;
        long nodes = 0;
        ASSERT_EQ(kelvora::SolveCounted(board, out, nodes), f.answer != nullptr);
        EXPECT_LE(nodes, f.budget);
        if (f.answer) { EXPECT_EQ(enginetest::Digits(out), f.answer); }
    }
}

// The general search alone, whose counting bound with shares refutes these boards' states: its
// method's reference lengths once grew past the largest double within a few hundred states, and a
// row of infinite length never left the basis, so the bound stopped outside the shares' bounds and
// proved nothing (2,209 and 6,016 boards).
TEST(SolverEffort, TheGeneralSearchAloneKeepsItsBoundSharp) {
    const struct {
        const char* cells;
        const char* flags;
        long budget;
    } boards[] = {
        {"400470000770450007700060047040000004000000308930040090000006060707000030020000009",
         "010100000000111010001100101100000000000000010001100000000000000000001000010000000"
         "001000010001100000000000000000100000000111000000001000001000000001001000000000110"
         "000100100000010000000000000001000001000000000001100001010100100000000000001000001",
         2000},
        {"900207030060678109060300000800000700000909000000000356000200055000670060080000056",
         "011000100100001101001000000000000110000000000001011000010010000000001001000011000"
         "000000001000001010000000000011000011000000100010001000101000100000010000000011001"
         "000000001011001110001000001000000000000000000001011100000000000000001100000011000",
         2100},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.cells);
        const Sudoku board = WithFlags(FlagBoard{b.cells, b.flags, nullptr});
        Sudoku general, fast;
        long nodes = 0;
        const bool ok = kelvora::SolveWithBudgets(board, general, nodes, kelvora::kUnbounded, kelvora::kUnbounded);
        EXPECT_LE(nodes, b.budget);
        ASSERT_EQ(SolveSudoku(board, fast), ok);
        EXPECT_TRUE(enginetest::SameBoard(general, fast));
    }
}

// Boards a few flags or digits away from one above. On such boards the counting bound with shares
// refutes states, and the answer must be the clause search's alone, which asks the bound only about
// its long questions, through the general search's count (near the slower boards above the clause
// search alone took up to seconds before it asked).
// The clause search alone on the board above that it took 55,565 boards over before it asked the
// general search's count: its walk's first question has no completion, and the count refutes each
// of its digits at once.
TEST(SolverEffort, TheClauseSearchAsksTheCountAboutItsLongQuestions) {
    const auto at = std::find_if(std::begin(kFlagBoards), std::end(kFlagBoards),
                                 [](const FlagBoard& b) { return std::string(b.cells).starts_with("013004600070"); });
    ASSERT_NE(at, std::end(kFlagBoards));
    const FlagBoard& f = *at;
    Sudoku out;
    long nodes = 0;
    ASSERT_TRUE(kelvora::SolveWithBudgets(WithFlags(f), out, nodes, 0, 0));
    EXPECT_EQ(enginetest::Digits(out), f.answer);
    EXPECT_LE(nodes, 8000);
}

TEST(SolverEffort, HandWrittenFlagsNearTheseAnswerAsTheClauseSearchAlone) {
    std::mt19937 rng(5);
    int solved = 0, unsolved = 0;
    for (const FlagBoard& f : kFlagBoards) {
        if (!f.near) continue;
        for (int i = 0; i < 32; ++i) {
            Sudoku board = WithFlags(f);
            for (int change = 0, changes = 1 + static_cast<int>(rng() % 3); change < changes; ++change) {
                if (rng() % 10 < 7) {
                    const int u = static_cast<int>(rng() % 27), d = 1 + static_cast<int>(rng() % 9);
                    bool& flag = u < 9 ? board.countRow[u][d] : u < 18 ? board.countCol[u - 9][d] : board.countGe[u - 18][d];
                    flag = !flag;
                } else {
                    board.num[rng() % 9][rng() % 9] = static_cast<int>(rng() % 10);
                }
            }
            SCOPED_TRACE(enginetest::Digits(board));
            Sudoku fast, clausal;
            long nodes = 0;
            const bool ok = SolveSudoku(board, fast);
            ASSERT_EQ(kelvora::SolveWithBudgets(board, clausal, nodes, 0, 0), ok);
            ASSERT_TRUE(enginetest::SameBoard(clausal, fast));
            ++(ok ? solved : unsolved);
        }
    }
    EXPECT_GT(solved, 0);
    EXPECT_GT(unsolved, 0);
}

TEST(SolverEffort, BoardsVisitedOverEachSetStayNearTodaysTotal) {
    for (const SetTotal& t : kSetTotals) {
        SCOPED_TRACE(t.set);
        std::ifstream in(std::string(KELVORA_BENCH_DATA) + "/" + t.set + ".txt");
        ASSERT_TRUE(in) << "cannot read the set";
        long total = 0;
        int boards = 0;
        for (std::string line; boards < t.boards && std::getline(in, line);) {
            Sudoku board;
            ASSERT_TRUE(kelvora::ReadBoard(line.substr(0, 81), board)) << line;
            Sudoku out;
            kelvora::SolveCounted(board, out, total);
            ++boards;
        }
        EXPECT_EQ(boards, t.boards);
        std::printf("%s: %d boards, %ld visited\n", t.set, boards, total);
        EXPECT_LE(total, t.bound);
    }
}

}  // namespace
