// The clock's rules as tables: each row plays presses, pauses and corrections
// at exact timestamps and checks the records and what each side's clock reads.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "timing/game_clock.h"

namespace tw::timing {
namespace {

// The cast truncates toward zero. The tables pass whole seconds, which a double holds exactly, and
// write finer steps as integer offsets: `s(300) - 1` is 299'999'999 µs. A fraction with no exact
// double could land 1 µs short and miss the boundary a row tests.
constexpr Micros s(double seconds) { return static_cast<Micros>(seconds * kMicrosPerSecond); }
constexpr Micros kMs = kMicrosPerMs;

// View leaves the clock as it is. It is also the default, so a row that names no op is a pure
// check.
enum class Op { Start, Press, Pause, Resume, Correct, Observe, View };

// One row of a case: what to do at `at`, then what to expect. An optional left empty is not
// checked. Rows use designated initializers, which C++ wants in declaration order, so reordering
// these fields can stop the tables from compiling.
struct Step {
    Op op = Op::View;
    // 1 is White, 2 is Black. With 0 `run` skips the view checks, so an expected `main` or `delay`
    // on such a row would go unnoticed; `turn`, `flag` and `untilFlag` are still compared.
    int side = 0;
    Micros at = 0;
    bool ok = true;  // a press gave a record; start/pause/resume/correct returned true
    // Press: the record.
    std::optional<Micros> used{}, added{}, clockAfter{};
    // Correct: what the arbiter sets.
    Micros setMain = 0;
    // A correction sets time and move count together, so a row that leaves this out puts the side
    // at 0 moves.
    int setMoves = 0;
    // View: what the side's clock reads at `at`.
    std::optional<Micros> main{}, delay{};
    std::optional<int> periods{}, blockMovesLeft{};
    std::optional<bool> inOvertime{};
    // `moves` counts completed moves. `stage` counts from 1 and keeps rising when the last stage
    // repeats. `movesToGo` is 0 in a stage without a move count.
    std::optional<int> moves{}, stage{}, stageMoves{}, movesToGo{};
    // After the step.
    std::optional<int> turn{}, flag{};
    // Refers to the side on move, not to `side`, even on a row that views the waiting side.
    std::optional<Micros> untilFlag{};  // at `at`
};

struct Case {
    const char* name;
    const char* white;
    const char* black;
    std::vector<Step> steps;
};

// A refused text is reported with `ADD_FAILURE`, since gtest's fatal macros need a function
// returning void. The case then goes on with an empty control, so later mismatches in it may come
// from the text and not from the clock.
TimeControl control(const char* text) {
    ParseResult r = parseTimeControl(text);
    if (auto* e = std::get_if<ParseError>(&r)) ADD_FAILURE() << text << ": " << e->message();
    auto* c = std::get_if<TimeControl>(&r);
    return c ? *c : TimeControl{};
}

Step start(Micros at = 0) { return Step{.op = Op::Start, .at = at}; }
Step press(int side, Micros at, std::optional<Micros> clockAfter = {}) {
    return Step{.op = Op::Press, .side = side, .at = at, .clockAfter = clockAfter};
}
// Expects no record. A paused clock gives none either, so a row has to check `flag` as well where
// the difference matters.
Step tooLate(int side, Micros at) { return Step{.op = Op::Press, .side = side, .at = at, .ok = false}; }

// `count` moves each, White then Black, every move using `each` (White) and
// `eachBlack`, from `from`; the last press lands at the returned time.
std::vector<Step> moves(int count, Micros from, Micros each, Micros eachBlack, Micros* end) {
    // For 39 moves of 60 s a side from 0, White presses at 60, 180, 300 s and so on, Black 60 s
    // after each of these, and `*end` becomes 39 * 120 = 4680 s.
    std::vector<Step> out;
    Micros t = from;
    for (int i = 0; i < count; ++i) {
        t += each;
        out.push_back(press(1, t));
        t += eachBlack;
        out.push_back(press(2, t));
    }
    *end = t;
    return out;
}

// Plays one case on a new clock. A step first acts and then reads the clock at the same instant,
// so on a Press row `main` and `delay` are the mover's values after the move, additions included.
// The checks are not fatal: one wrong step can make later ones fail, so look at the first.
void run(const Case& c) {
    SCOPED_TRACE(c.name);
    GameClock clock(control(c.white), control(c.black));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& st = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        switch (st.op) {
            case Op::Start: EXPECT_EQ(clock.start(st.at), st.ok); break;
            case Op::Pause: EXPECT_EQ(clock.pause(st.at), st.ok); break;
            case Op::Resume: EXPECT_EQ(clock.resume(st.at), st.ok); break;
            case Op::Correct: EXPECT_EQ(clock.correct(st.side, st.setMain, st.setMoves), st.ok); break;
            case Op::Observe: clock.observe(st.at); break;
            case Op::Press: {
                const std::optional<PressRecord> r = clock.press(st.side, st.at);
                EXPECT_EQ(r.has_value(), st.ok);
                if (r) {
                    EXPECT_EQ(r->side, st.side);
                    if (st.used) { EXPECT_EQ(r->used, *st.used); }
                    if (st.added) { EXPECT_EQ(r->added, *st.added); }
                    if (st.clockAfter) { EXPECT_EQ(r->clockAfter, *st.clockAfter); }
                }
                break;
            }
            case Op::View: break;
        }
        if (st.side != 0) {
            const SideView v = clock.view(st.side, st.at);
            if (st.main) { EXPECT_EQ(v.main, *st.main) << "main"; }
            if (st.delay) { EXPECT_EQ(v.delay, *st.delay) << "delay"; }
            if (st.periods) { EXPECT_EQ(v.periods, *st.periods) << "periods"; }
            if (st.blockMovesLeft) { EXPECT_EQ(v.blockMovesLeft, *st.blockMovesLeft) << "blockMovesLeft"; }
            if (st.inOvertime) { EXPECT_EQ(v.inOvertime, *st.inOvertime) << "inOvertime"; }
            if (st.moves) { EXPECT_EQ(v.moves, *st.moves) << "moves"; }
            if (st.stage) { EXPECT_EQ(v.stage, *st.stage) << "stage"; }
            if (st.stageMoves) { EXPECT_EQ(v.stageMoves, *st.stageMoves) << "stageMoves"; }
            if (st.movesToGo) { EXPECT_EQ(v.movesToGo, *st.movesToGo) << "movesToGo"; }
        }
        // These belong to the whole clock and need no side. `turn` is 0 before the start, and
        // after a flag it stays on the side that ran out of time.
        if (st.turn) { EXPECT_EQ(clock.turn(), *st.turn) << "turn"; }
        if (st.flag) { EXPECT_EQ(clock.flag(), *st.flag) << "flag"; }
        if (st.untilFlag) { EXPECT_EQ(clock.untilFlag(st.at), *st.untilFlag) << "untilFlag"; }
    }
}

void runAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) run(c);
}

// The instant a side's time reaches zero is already too late.
TEST(GameClockRules, SuddenDeathAndTheFlag) {
    // Once White has pressed at 10 s, Black's turn runs from there: at 100 s it has 300 - 90 = 210
    // s left, and its flag falls at 310 s. A press stamped 4 s, before that turn began, counts as
    // 0 s used and not as time gained. After the flag, presses, pauses, resumes and corrections
    // are refused, and White's 290 s stand.
    runAll({
        {"a press 1 ms before zero is in time",
         "300",
         "300",
         {start(),
          {.op = Op::Press,
           .side = 1,
           .at = s(300) - kMs,
           .used = s(300) - kMs,
           .added = 0,
           .clockAfter = kMs,
           .turn = 2,
           .flag = 0}}},
        {"a press at zero flags",
         "300",
         "300",
         {start(), tooLate(1, s(300)), {.side = 1, .at = s(300), .main = 0, .turn = 1, .flag = 1}}},
        {"observe flags at the instant, not before",
         "300",
         "300",
         {start(),
          {.op = Op::Observe, .at = s(300) - 1, .flag = 0, .untilFlag = 1},
          {.op = Op::Observe, .at = s(300), .flag = 1, .untilFlag = 0}}},
        {"only the side on move can press",
         "300",
         "300",
         {start(),
          {.op = Op::Press, .side = 2, .at = s(5), .ok = false, .main = s(300), .turn = 1},
          {.side = 1, .at = s(5), .main = s(295)}}},
        {"a press before start does nothing",
         "300",
         "300",
         {{.op = Op::Press, .side = 1, .at = s(1), .ok = false, .turn = 0},
          {.op = Op::Start, .at = s(2), .turn = 1},
          {.op = Op::Start, .at = s(3), .ok = false}}},
        {"a press stamped before the turn began costs nothing",
         "300",
         "300",
         {start(),
          press(1, s(10), s(290)),
          {.op = Op::Press, .side = 2, .at = s(4), .used = 0, .clockAfter = s(300)}}},
        {"the waiting side's clock stands still",
         "300",
         "300",
         {start(),
          press(1, s(10)),
          {.side = 1, .at = s(100), .main = s(290)},
          {.side = 2, .at = s(100), .main = s(210)},
          {.op = Op::View, .at = s(100), .untilFlag = s(210)}}},
        {"a flag freezes everything",
         "300",
         "300",
         {start(),
          press(1, s(10)),
          {.op = Op::Observe, .at = s(400), .turn = 2, .flag = 2},
          tooLate(2, s(401)),
          tooLate(1, s(401)),
          {.op = Op::Pause, .at = s(402), .ok = false},
          {.op = Op::Resume, .at = s(402), .ok = false},
          {.op = Op::Correct, .side = 2, .ok = false, .setMain = s(60), .setMoves = 0},
          {.op = Op::Observe, .side = 1, .at = s(900), .main = s(290), .turn = 2, .flag = 2, .untilFlag = 0},
          {.side = 2, .at = s(900), .main = 0, .moves = 0}}},
    });
}

TEST(GameClockRules, FischerAndBronstein) {
    // Additions come after the used time is taken off: Fischer gives 180 - 10 + 2 = 172, and a
    // move that reaches zero is lost before it gets one. In the Bronstein case White's 3 s all
    // come back, while Black's 8 s, from 3 to 11, bring back 5 and leave 297. A move of 1 µs is
    // given 1 µs, so the clock cannot grow by quick play.
    runAll({
        {"Fischer shows the base before the first move",
         "180+2",
         "180+2",
         {{.side = 1, .at = 0, .main = s(180)}, start(), {.side = 2, .at = s(1), .main = s(180)}}},
        {"Fischer adds to the mover from move 1",
         "180+2",
         "180+2",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(10), .used = s(10), .added = s(2), .clockAfter = s(172)},
          {.op = Op::Press, .side = 2, .at = s(15), .used = s(5), .added = s(2), .clockAfter = s(177)}}},
        {"an increment does not save a press at zero", "10+5", "10+5", {start(), tooLate(1, s(10)), {.flag = 1}}},
        {"Bronstein gives back what was used, up to the delay",
         "300b5",
         "300b5",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(3), .added = s(3), .clockAfter = s(300)},
          {.op = Op::Press, .side = 2, .at = s(11), .added = s(5), .clockAfter = s(297)}}},
        {"Bronstein never lifts a clock above its value at the turn's start",
         "300b5",
         "300b5",
         {start(), press(1, s(4), s(300)), press(2, s(5)), press(1, s(5) + 1, s(300))}},
        {"Bronstein does not save a press at zero", "10b5", "10b5", {start(), tooLate(1, s(10))}},
    });
}

// Simple delay: the delay runs first; main time falls only after it.
TEST(GameClockRules, SimpleDelay) {
    // The waiting side shows its full delay. Black's turn from 3 s has used 7 s by 10 s: 5 of
    // delay and 2 of main time, so 298. In the pause case 2 s of delay go before the pause, and
    // the remaining 3 s run out at 103 s. With no main time, Black's 5 s start 1 µs before 5 s and
    // so end 1 µs before 10 s.
    runAll({
        {"a move inside the delay costs nothing",
         "300d5",
         "300d5",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(3), .added = 0, .clockAfter = s(300), .delay = s(5)},
          {.side = 2, .at = s(4), .main = s(300), .delay = s(4)},
          {.side = 2, .at = s(10), .main = s(298), .delay = 0}}},
        {"the delay paused in the middle keeps what is left",
         "300d5",
         "300d5",
         {start(),
          press(1, s(3)),
          {.op = Op::Pause, .side = 2, .at = s(5), .main = s(300), .delay = s(3)},
          {.side = 2, .at = s(100), .main = s(300), .delay = s(3)},
          {.op = Op::Resume, .at = s(100)},
          {.side = 2, .at = s(102), .delay = s(1)},
          {.side = 2, .at = s(104), .main = s(299), .delay = 0},
          press(2, s(104), s(299)),
          {.side = 2, .at = s(105), .delay = s(5)}}},
        {"no main time: not flagged until the delay has run out",
         "0d5",
         "0d5",
         {start(),
          {.op = Op::Observe, .side = 1, .at = s(5) - 1, .main = 0, .delay = 1, .flag = 0},
          press(1, s(5) - 1, 0),
          tooLate(2, s(10) - 1),
          {.side = 2, .at = s(20), .main = 0, .delay = 0, .flag = 2}}},
        {"unused delay is lost",
         "60d5",
         "60d5",
         {start(), press(1, s(1), s(60)), press(2, s(2)), {.side = 1, .at = s(8), .main = s(59), .delay = 0}}},
    });
}

TEST(GameClockRules, Stages) {
    Micros t = 0;
    // A move costs 60 s and earns 30, so after 39 of them each side has 5400 - 39 * 30 = 4230 s.
    std::vector<Step> to39 = moves(39, 0, s(60), s(60), &t);
    std::vector<Step> steps{start()};
    steps.insert(steps.end(), to39.begin(), to39.end());
    const Micros t39 = t;
    // White's 40th move gets stage 1's +30 and then stage 2's time; Black,
    // still on move 40, stays in stage 1.
    steps.push_back({.op = Op::Press,
                     .side = 1,
                     .at = t39 + s(60),
                     .added = s(1830),
                     .clockAfter = s(6000),
                     .stage = 2,
                     .stageMoves = 0,
                     .movesToGo = 0});
    // The press above left White 4230 - 60 + 1830 = 6000 s. Black, whose turn starts at this
    // instant, still has its 4230 s: one side's crossing gives the other nothing.
    steps.push_back(
        {.side = 2, .at = t39 + s(60), .main = s(4230), .moves = 39, .stage = 1, .stageMoves = 40, .movesToGo = 1});
    // Black's turn began at White's press, so it used 40 s: 4230 - 40 + 1830 = 6020.
    steps.push_back(
        {.op = Op::Press, .side = 2, .at = t39 + s(100), .added = s(1830), .clockAfter = s(6020), .stage = 2});
    // Stage time comes once. White's 41st move earns just the increment: 6000 - 10 + 30 = 6020.
    steps.push_back({.op = Op::Press, .side = 1, .at = t39 + s(110), .added = s(30), .clockAfter = s(6020)});

    // In 2/100:2/50 White's second move makes 90 - 10 + 50 = 130 and opens stage 2; two moves
    // later come another 50 s and stage 3, though the text names two stages. In 1/100:60 Black
    // presses with 1 µs left and still gets its 60 s. In the delay case White's first 8 s fit in
    // the 10 s delay; the next turn has 2 s, so by 14 s its 5 s have taken 3 from 160.
    runAll({
        {"each side crosses move 40 on its own", "40/5400+30:1800+30", "40/5400+30:1800+30", steps},
        {"stage counting before the first move",
         "40/5400+30:1800+30",
         "40/5400+30:1800+30",
         {{.side = 1, .at = 0, .main = s(5400), .moves = 0, .stage = 1, .stageMoves = 40, .movesToGo = 40}}},
        {"a last stage with a move count repeats",
         "2/100:2/50",
         "2/100:2/50",
         {start(),
          press(1, s(10), s(90)),
          press(2, s(10)),
          {.op = Op::Press,
           .side = 1,
           .at = s(20),
           .added = s(50),
           .clockAfter = s(130),
           .stage = 2,
           .stageMoves = 2,
           .movesToGo = 2},
          press(2, s(20)),
          {.op = Op::Press, .side = 1, .at = s(30), .added = 0, .clockAfter = s(120), .movesToGo = 1},
          press(2, s(30)),
          {.op = Op::Press, .side = 1, .at = s(40), .added = s(50), .clockAfter = s(160), .stage = 3, .movesToGo = 2}}},
        {"time left carries over to the next stage",
         "1/100:60",
         "1/100:60",
         {start(), press(1, s(30), s(130)), press(2, s(130) - 1, 1 + s(60))}},
        {"a stage's delay applies to its own moves",
         "1/100d10:60d2",
         "300",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(8), .clockAfter = s(160), .delay = s(2), .stage = 2},
          press(2, s(9)),
          {.side = 1, .at = s(14), .main = s(157)}}},
    });
}

TEST(GameClockRules, HourglassAndTimeOdds) {
    // White's 10 s turn 60/60 into 50/70, and Black's next 20 s turn that into 70/50; the transfer
    // shows while the turn runs, not just at the press. A side that uses its whole 70 s leaves 120
    // and 0, and later readings stay there. In the odds case Black's 60 - 5 + 1 = 56 s start at 20
    // s, so 76 s is too late.
    runAll({
        {"hourglass: what the mover uses goes to the opponent, live",
         "*60",
         "*60",
         {start(),
          {.side = 2, .at = s(5), .main = s(65)},
          {.side = 1, .at = s(5), .main = s(55)},
          press(1, s(10), s(50)),
          {.side = 2, .at = s(10), .main = s(70)},
          {.side = 1, .at = s(30), .main = s(70)},
          {.side = 2, .at = s(30), .main = s(50)}}},
        {"hourglass: a flag hands over all the mover had",
         "*60",
         "*60",
         {start(),
          press(1, s(10)),
          tooLate(2, s(80)),
          {.side = 1, .at = s(90), .main = s(120)},
          {.side = 2, .at = s(90), .main = 0, .flag = 2}}},
        {"hourglass needs both sides: alone it is sudden death",
         "*60",
         "60",
         {start(), press(1, s(10), s(50)), {.side = 2, .at = s(10), .main = s(60)}}},
        {"time odds: each side plays its own control",
         "300",
         "60+1",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(10), .added = 0, .clockAfter = s(290)},
          {.op = Op::Press, .side = 2, .at = s(15), .added = s(1), .clockAfter = s(56)},
          {.side = 1, .at = s(15), .main = s(290)},
          press(1, s(20)),
          tooLate(2, s(76)),
          {.flag = 2}}},
    });
}

// Tests the transfer as an invariant over random turns: what one side loses, the other holds at
// the same instant, so two starts of 60 s add up to 120 s. The fixed seed makes a failure
// repeatable.
TEST(GameClockRules, HourglassSumStaysConstant) {
    GameClock clock(control("*60"), control("*60"));
    std::mt19937 rng(99);
    clock.start(0);
    Micros t = 0;
    for (int i = 0; i < 2000 && clock.flag() == 0; ++i) {
        const Micros think = std::uniform_int_distribution<Micros>(0, s(8))(rng);
        // One reading in mid-turn and one at the instant of the coming press, before it is made.
        // The second may lie past the flag, where the transfer has to stop at what the mover had.
        for (Micros probe : {t + think / 3, t + think}) {
            ASSERT_EQ(clock.view(1, probe).main + clock.view(2, probe).main, s(120)) << i;
        }
        t += think;
        // A press that comes too late gives no record but sets the flag, which ends the loop.
        clock.press(clock.turn(), t);
    }
    EXPECT_EQ(clock.view(1, t).main + clock.view(2, t).main, s(120));
}

// Byo-yomi: 10 s main, then 3 periods of 5 s.
TEST(GameClockRules, Byoyomi) {
    // The flag is as far off as delay, main time and remaining periods together: 8 + 15 = 23 s at
    // 2 s, and 2 + 10 + 15 = 27 s with the simple delay. In overtime `main` is 0 and `delay` holds
    // what is left of the period. At 22 s, 12 s into overtime, two periods are gone and 3 s of the
    // last remain. A period's end counts as past: a press 1 µs before 15 s keeps 3 periods, one at
    // 15 s leaves 2.
    runAll({
        {"in main time: no delay, all periods",
         "10j3x5",
         "10j3x5",
         {start(),
          {.side = 1, .at = s(2), .main = s(8), .delay = 0, .periods = 3, .inOvertime = false, .untilFlag = s(23)}}},
        {"a move within a period restores it",
         "10j3x5",
         "10j3x5",
         {start(),
          {.side = 1, .at = s(12), .main = 0, .delay = s(3), .periods = 3, .inOvertime = true},
          {.op = Op::Press, .side = 1, .at = s(12), .added = 0, .clockAfter = 0, .delay = s(5), .periods = 3}}},
        {"a move 1 µs before a period's end keeps it",
         "10j3x5",
         "10j3x5",
         {start(), {.op = Op::Press, .side = 1, .at = s(15) - 1, .delay = s(5), .periods = 3}}},
        {"a move at a period's end costs the period",
         "10j3x5",
         "10j3x5",
         {start(), {.op = Op::Press, .side = 1, .at = s(15), .delay = s(5), .periods = 2}}},
        {"running through periods counts them down",
         "10j3x5",
         "10j3x5",
         {start(),
          {.side = 1, .at = s(22), .delay = s(3), .periods = 1, .untilFlag = s(3)},
          press(1, s(25) - 1),
          {.side = 1, .at = s(30), .delay = s(5), .periods = 1, .inOvertime = true}}},
        {"the last period running out loses",
         "10j3x5",
         "10j3x5",
         {start(), tooLate(1, s(25)), {.side = 1, .at = s(25), .periods = 0, .flag = 1}}},
        {"a simple delay in main time shows, and runs first",
         "10d2j3x5",
         "10d2j3x5",
         {start(),
          {.side = 2, .at = 0, .delay = s(2), .periods = 3, .untilFlag = s(27)},
          {.side = 1, .at = s(1), .main = s(10), .delay = s(1)},
          press(1, s(27) - 1),
          {.side = 1, .at = s(27), .delay = s(5), .periods = 1, .inOvertime = true}}},
        {"no increment in overtime",
         "10+5j3x5",
         "10+5j3x5",
         {start(),
          {.op = Op::Press, .side = 1, .at = s(12), .added = 0, .clockAfter = 0, .inOvertime = true},
          press(2, s(13), s(14))}},
    });
}

// Canadian: 10 s main, then blocks of 3 moves in 20 s.
TEST(GameClockRules, Canadian) {
    // The first block runs from 10 s, where main time ends. White's press at 15 s leaves 15 s for
    // 2 moves; Black answers at once, so the press at 20 s leaves 10 s for 1. The third, at 25 s,
    // opens a block that ends at 45 s. Unlike a byo-yomi period, an unfinished block is not
    // refilled by a move: the press 1 µs before its end leaves 1 µs.
    runAll({
        {"the move in progress when main time ends counts toward the block",
         "10c3x20",
         "10c3x20",
         {start(),
          {.side = 1, .at = s(2), .delay = 0, .blockMovesLeft = 3, .inOvertime = false},
          {.op = Op::Press,
           .side = 1,
           .at = s(15),
           .clockAfter = 0,
           .delay = s(15),
           .blockMovesLeft = 2,
           .inOvertime = true},
          press(2, s(15)),
          {.op = Op::Press, .side = 1, .at = s(20), .delay = s(10), .blockMovesLeft = 1},
          press(2, s(20)),
          // The block's last move: a fresh block; its unused 5 s are lost.
          {.op = Op::Press, .side = 1, .at = s(25), .delay = s(20), .blockMovesLeft = 3},
          press(2, s(25)),
          {.op = Op::View, .side = 1, .at = s(45) - 1, .delay = 1, .untilFlag = 1},
          tooLate(1, s(45)),
          {.flag = 1}}},
        {"a block move 1 µs before the block's end",
         "10c3x20",
         "10c3x20",
         {start(), press(1, s(30) - 1), {.side = 1, .at = s(31), .delay = 1, .blockMovesLeft = 2}}},
    });
}

TEST(GameClockRules, PauseAndResume) {
    // The parts of a turn on both sides of a pause add up. Black plays from 10 to 20 s and from 50
    // to 60 s: 20 s used, 280 left. With 60 s, 30 before the pause and 30 after the resume at 1000
    // s put the flag at 1030 s. A pause takes the running time into account first, so at 60 s it
    // flags and is refused.
    runAll({
        {"no pause before the start",
         "300",
         "300",
         {{.op = Op::Pause, .at = 0, .ok = false}, {.op = Op::Resume, .at = 0, .ok = false}}},
        {"a pause freezes both clocks; presses while paused do nothing",
         "300",
         "300",
         {start(),
          press(1, s(10)),
          {.op = Op::Pause, .at = s(20)},
          {.op = Op::Pause, .at = s(21), .ok = false},
          tooLate(2, s(30)),
          {.side = 2, .at = s(50), .main = s(290), .turn = 2, .untilFlag = s(290)},
          {.side = 1, .at = s(50), .main = s(290)},
          {.op = Op::Resume, .at = s(50)},
          {.op = Op::Resume, .at = s(51), .ok = false},
          {.op = Op::Press, .side = 2, .at = s(60), .used = s(20), .clockAfter = s(280)}}},
        {"time runs out only in running time",
         "60",
         "60",
         {start(),
          {.op = Op::Pause, .at = s(30)},
          {.op = Op::Resume, .at = s(1000)},
          {.op = Op::Observe, .at = s(1030) - 1, .flag = 0},
          {.op = Op::Observe, .at = s(1030), .flag = 1}}},
        {"a pause at or after the flag instant flags",
         "60",
         "60",
         {start(), {.op = Op::Pause, .at = s(60), .ok = false, .flag = 1}}},
    });
}

// The correction rows leave `at` at 0, which works because a paused clock reads the same whatever
// time is asked for.
TEST(GameClockRules, Corrections) {
    // Black's record keeps the 2 s from before the pause, 2 + 5 = 7, but the corrected 50 s lose
    // just the 5 s after it: 50 - 5 + 30 = 75. The Bronstein case splits the same way: 3 + 2 = 5 s
    // used, yet 2 given back. Leaving overtime also restores the periods: one was left at 22 s,
    // but at 41 s the flag is 29 + 15 = 44 s away.
    runAll({
        {"only while paused",
         "300",
         "300",
         {start(), {.op = Op::Correct, .side = 1, .ok = false, .setMain = s(100), .setMoves = 3}}},
        {"the stage follows the moves; no stage time is added",
         "2/60:30",
         "2/60:30",
         {start(),
          press(1, s(10)),
          {.op = Op::Pause, .at = s(12)},
          {.op = Op::Correct,
           .side = 1,
           .setMain = s(40),
           .setMoves = 2,
           .main = s(40),
           .moves = 2,
           .stage = 2,
           .movesToGo = 0},
          {.op = Op::Correct,
           .side = 2,
           .setMain = s(50),
           .setMoves = 1,
           .main = s(50),
           .moves = 1,
           .stage = 1,
           .movesToGo = 1},
          {.op = Op::Resume, .at = s(100)},
          // Black's move 2 ends stage 1: its stage time is added as usual.
          {.op = Op::Press, .side = 2, .at = s(105), .used = s(7), .added = s(30), .clockAfter = s(75)},
          {.op = Op::Press, .side = 1, .at = s(110), .added = 0, .clockAfter = s(35)}}},
        {"main time above 0 takes a side out of overtime",
         "10j3x5",
         "10j3x5",
         {start(),
          {.op = Op::Pause, .at = s(22)},
          {.op = Op::Correct,
           .side = 1,
           .setMain = s(30),
           .setMoves = 0,
           .main = s(30),
           .delay = 0,
           .periods = 3,
           .inOvertime = false},
          {.op = Op::Resume, .at = s(40)},
          {.side = 1, .at = s(41), .main = s(29), .untilFlag = s(44)}}},
        {"a corrected running side's turn starts afresh",
         "300b5",
         "300b5",
         {start(),
          {.op = Op::Pause, .at = s(3)},
          {.op = Op::Correct, .side = 1, .setMain = s(100)},
          {.op = Op::Resume, .at = s(3)},
          {.op = Op::Press, .side = 1, .at = s(5), .used = s(5), .added = s(2), .clockAfter = s(100)}}},
    });
}

}  // namespace
}  // namespace tw::timing
