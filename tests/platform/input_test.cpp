// The key ring, the extended keys and the mouse ring.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "fixture.h"

using namespace wingraph;

// Each test starts with both rings empty and the window in the foreground. Foreground matters
// because SetMouseXY only acts there.
class InputTest : public HeadlessSurface {
 protected:
  void SetUp() override {
    HeadlessSurface::SetUp();
    ClearKeyBuffer();
    headless::ResetMouse();
    headless::SetForeground(true);
  }
  // Each byte is cast to unsigned char so that codes above 127, such as 141 or 0xA4, compare as
  // positive ints.
  static std::vector<int> Drain() {
    std::vector<int> out;
    while (KeyPressed()) out.push_back(static_cast<unsigned char>(ReadKey()));
    return out;
  }
};

// 40 characters pass through a ring that holds 31, so the oldest 40 - 31 = 9 are lost ('0' to
// '8'), and the first one read is '0' + 9.
TEST_F(InputTest, KeyRingKeepsTheNewest31Characters) {
  for (int i = 0; i < 40; ++i) headless::InjectChar(static_cast<char>('0' + i));
  std::vector<int> expected;
  for (int i = 9; i < 40; ++i) expected.push_back('0' + i);
  EXPECT_EQ(Drain(), expected);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(InputTest, OverflowDropsAnExtendedKeyAsAPair) {
  // The ring now holds 2 + 29 = 31 entries.
  headless::InjectKey(headless::Key::Up);  // 0, 72: the oldest entry
  for (int i = 0; i < 29; ++i) headless::InjectChar('a');  // 31 characters now
  // Dropping only the 0 would leave 72 at the front, read as a plain character. So both halves go
  // and the ring ends with 30 entries.
  headless::InjectChar('b');  // the pair goes, not just its 0
  std::vector<int> expected(29, 'a');
  expected.push_back('b');
  EXPECT_EQ(Drain(), expected);

  // A pair arriving at a full ring drops the oldest characters it needs.
  for (int i = 0; i < 31; ++i) headless::InjectChar(static_cast<char>('A' + i % 26));
  // The Down pair needs two slots in a ring of 31 letters, so 'A' and 'B' are dropped. That leaves
  // 29 letters starting at 'C', then 0 at index 29 and 80 at index 30.
  headless::InjectKey(headless::Key::Down);
  const std::vector<int> got = Drain();
  ASSERT_EQ(got.size(), 31u);
  EXPECT_EQ(got[0], 'A' + 2);
  EXPECT_EQ(got[29], 0);
  EXPECT_EQ(got[30], 80);
}

// A pair whose 0 has been read keeps its code however full the ring gets
// before the code is read: a code lost there would turn the next character
// into an extended key's code (after a 0, 'k' is the window's close request).
TEST_F(InputTest, OverflowKeepsTheCodeOfAPairWhoseZeroWasRead) {
  headless::InjectKey(headless::Key::Up);
  // The 0 of Up has been read, so its 72 waits at the front of the ring.
  ASSERT_EQ(static_cast<unsigned char>(ReadKey()), 0);
  for (int i = 0; i < 31; ++i) headless::InjectChar('k');
  headless::InjectKey(headless::Key::Down);  // a pair makes room too
  // 31 entries remain: 72 is kept, 28 of the 31 'k' survive and the Down pair fills the last two.
  // So three 'k' were dropped to make room and the 72 was not.
  std::vector<int> expected{72};
  expected.insert(expected.end(), 28, 'k');
  expected.push_back(0);
  expected.push_back(80);
  EXPECT_EQ(Drain(), expected);
}

TEST_F(InputTest, ExtendedKeysWithShiftCtrlAlt) {
  using K = headless::Key;
  struct Case {
    K key;
    int plain, shift, ctrl, alt;
  };
  // Each row gives the code after the 0 for plain, Shift, Ctrl and Alt. In the rows shown, Shift
  // changes the code only for the function keys.
  const Case cases[] = {
      {K::Up, 72, 72, 141, 152},      {K::Down, 80, 80, 145, 160},   {K::Left, 75, 75, 115, 155},
      {K::Right, 77, 77, 116, 157},   {K::PageUp, 73, 73, 132, 153}, {K::PageDown, 81, 81, 118, 161},
      {K::Home, 71, 71, 119, 164},    {K::End, 79, 79, 117, 165},    {K::Insert, 82, 82, 146, 162},
      {K::Delete, 83, 83, 147, 163},  {K::F1, 59, 84, 94, 104},      {K::F7, 65, 90, 100, 110},
      {K::F10, 68, 93, 103, 113},     {K::F11, 133, 135, 137, 139},  {K::F12, 134, 136, 138, 140},
  };
  for (const Case& c : cases) {
    headless::InjectKey(c.key);
    headless::InjectKey(c.key, headless::ModShift);
    headless::InjectKey(c.key, headless::ModCtrl);
    headless::InjectKey(c.key, headless::ModAlt);
    // The four presses of one key come out as four pairs, in the order they were injected.
    EXPECT_EQ(Drain(), (std::vector<int>{0, c.plain, 0, c.shift, 0, c.ctrl, 0, c.alt}))
        << static_cast<int>(c.key);
  }
  headless::InjectKey(K::Enter);
  headless::InjectKey(K::Escape);
  headless::InjectKey(K::Backspace);
  headless::InjectClose();
  // Enter, Escape and Backspace are single bytes. The close request arrives as a pair whose code
  // is 107 ('k').
  EXPECT_EQ(Drain(), (std::vector<int>{13, 27, 8, 0, 107}));
  EXPECT_TRUE(GraphOpen());  // the close command leaves the window open
}

TEST_F(InputTest, KeyPressedNeverWaitsAndReadKeyWaits) {
  EXPECT_FALSE(KeyPressed());
  std::atomic<bool> reading{false};
  // The thread injects only once the main thread has set reading, so ReadKey has to wait until a
  // character arrives.
  std::thread typist([&] {
    while (!reading) std::this_thread::yield();
    headless::InjectText("\xA4");
  });
  reading = true;
  EXPECT_EQ(static_cast<unsigned char>(ReadKey()), 0xA4);
  typist.join();
}

// 20 moves go into a ring of 16, so events 0..3 are overwritten and events 4..19 remain. Each move
// is at (i, 2i), so the last leaves the position at 19, 38.
TEST_F(InputTest, MouseRingKeepsTheNewest16AndPollingRemovesNothing) {
  MouseEventType e;
  EXPECT_FALSE(PollMouseEvent(e));
  EXPECT_FALSE(MouseEventWaiting());
  EXPECT_EQ(GetMouseX(), 0);
  EXPECT_EQ(GetMouseButtons(), 0);
  for (int i = 0; i < 20; ++i) headless::MouseMove(i, 2 * i);
  EXPECT_TRUE(MouseEventWaiting());
  // PollMouseEvent peeks at the oldest event; only GetMouseEvent removes it.
  ASSERT_TRUE(PollMouseEvent(e));
  EXPECT_EQ(e.x, 4);  // events 0..3 were overwritten
  ASSERT_TRUE(PollMouseEvent(e));
  EXPECT_EQ(e.x, 4);  // still there
  int count = 0;
  while (GetMouseEvent(e)) {
    ++count;
    // After the 16th event is taken, nothing is waiting.
    EXPECT_EQ(MouseEventWaiting(), count < 16) << count;
  }
  EXPECT_EQ(count, 16);
  EXPECT_EQ(e.x, 19);
  EXPECT_EQ(GetMouseX(), 19);
  EXPECT_EQ(GetMouseY(), 38);
}

TEST_F(InputTest, LatestButtonStateFollowsPressAndRelease) {
  headless::MousePress(10, 20, MouseButtonLeft);
  EXPECT_EQ(GetMouseButtons(), MouseButtonLeft);
  headless::MousePress(11, 21, MouseButtonRight);
  EXPECT_EQ(GetMouseButtons(), MouseButtonLeft | MouseButtonRight);
  headless::MouseRelease(12, 22, MouseButtonLeft);
  EXPECT_EQ(GetMouseButtons(), MouseButtonRight);
  // A wheel turn moves the position but leaves the button state as it was.
  headless::MouseWheel(12, 22, -1);
  EXPECT_EQ(GetMouseButtons(), MouseButtonRight);
  EXPECT_EQ(GetMouseX(), 12);
  EXPECT_EQ(GetMouseY(), 22);
  const int actions[] = {MouseActionPress, MouseActionPress, MouseActionRelease, MouseActionWheel};
  // The buttons held after each event: left; left and right; right once left is released; right
  // still after the wheel turn.
  const int buttons[] = {1, 3, 2, 2};
  MouseEventType e;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(GetMouseEvent(e));
    EXPECT_EQ(e.action, actions[i]);
    EXPECT_EQ(e.buttons, buttons[i]);
  }
  EXPECT_EQ(e.wheel, -1);
}

// The one-call poll agrees with the separate ones at every stage: a key or
// a mouse event waiting makes it false without touching its outputs;
// otherwise it gives the latest state.
TEST_F(InputTest, InputIdleIsTheSeparateChecksInOneCall) {
  const auto separate = [] { return !KeyPressed() && !MouseEventWaiting(); };
  const auto check = [&](const char* stage) {
    // The value -7 marks outputs that InputIdle must leave untouched when it returns false.
    int x = -7, y = -7, b = -7;
    const bool idle = InputIdle(x, y, b);
    EXPECT_EQ(idle, separate()) << stage;
    if (idle) {
      EXPECT_EQ(x, GetMouseX()) << stage;
      EXPECT_EQ(y, GetMouseY()) << stage;
      EXPECT_EQ(b, GetMouseButtons()) << stage;
    } else {
      EXPECT_EQ(x, -7) << stage;
      EXPECT_EQ(y, -7) << stage;
      EXPECT_EQ(b, -7) << stage;
    }
    return idle;
  };
  EXPECT_TRUE(check("nothing yet"));
  headless::InjectChar('a');
  EXPECT_FALSE(check("a key"));
  headless::MousePress(30, 40, MouseButtonLeft);
  EXPECT_FALSE(check("a key and a press"));
  ReadKey();
  EXPECT_FALSE(check("a press"));
  int x, y, b;
  // Taking the state removes the waiting press, so the poll becomes idle again.
  TakeMouseState(x, y, b);
  EXPECT_TRUE(check("the press taken"));
  int ix = 0, iy = 0, ib = 0;
  ASSERT_TRUE(InputIdle(ix, iy, ib));
  EXPECT_EQ(ix, 30);
  EXPECT_EQ(iy, 40);
  EXPECT_EQ(ib, MouseButtonLeft);
  headless::InjectKey(headless::Key::Up);
  EXPECT_FALSE(check("an extended key"));
  ReadKey();
  // Only the 0 has been read; the 72 still waits, so input is not idle.
  EXPECT_FALSE(check("the second half of the pair"));
  ReadKey();
  EXPECT_TRUE(check("the pair read"));
}

// The change count lets the poll after every step skip the rings: every
// change it could find there must move the count on, and looking must not.
TEST_F(InputTest, EveryChangeMovesTheChangeCountOnAndLookingDoesNot) {
  int x, y, b;
  const struct {
    const char* QUE;
    void (*HACER)();
  } cambios[] = {
      {"a character", [] { headless::InjectChar('a'); }},
      {"an extended key", [] { headless::InjectKey(headless::Key::Up); }},
      {"a read key", [] { ReadKey(); }},
      {"the buffer cleared", [] { ClearKeyBuffer(); }},
      {"a move", [] { headless::MouseMove(10, 20); }},
      {"a press", [] { headless::MousePress(10, 20, MouseButtonLeft); }},
      {"the state taken", [] { int a, c, d; TakeMouseState(a, c, d); }},
      {"a release", [] { headless::MouseRelease(11, 20, MouseButtonLeft); }},
      {"a wheel turn", [] { headless::MouseWheel(11, 20, 1); }},
      {"the mouse reset", [] { headless::ResetMouse(); }},
      {"the window's close", [] { headless::InjectClose(); }},
  };
  for (const auto& c : cambios) {
    // antes is read before each change runs, so any change must move InputChanges on from it.
    const std::uint32_t antes = InputChanges();
    c.HACER();
    EXPECT_NE(InputChanges(), antes) << c.QUE;
    // despues is taken after the check, so the calls that only look are measured against it.
    const std::uint32_t despues = InputChanges();
    KeyPressed();
    MouseEventWaiting();
    InputIdle(x, y, b);
    GetMouseX();
    GetMouseButtons();
    EXPECT_EQ(InputChanges(), despues) << c.QUE << ": looking";
  }
}

TEST_F(InputTest, SetMouseXYOnlyInTheForeground) {
  // Out of the foreground, SetMouseXY queues no event.
  headless::SetForeground(false);
  SetMouseXY(610, 447);
  MouseEventType e;
  EXPECT_FALSE(PollMouseEvent(e));
  headless::SetForeground(true);
  // In the foreground, the move shows in GetMouseX and GetMouseY.
  SetMouseXY(61, 44);
  EXPECT_EQ(GetMouseX(), 61);
  EXPECT_EQ(GetMouseY(), 44);
}

TEST_F(InputTest, SoundTakesItsDuration) {
  const auto start = std::chrono::steady_clock::now();
  // Sound blocks for at least its 40 ms, measured on the steady clock.
  Sound(1000, 40);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}
