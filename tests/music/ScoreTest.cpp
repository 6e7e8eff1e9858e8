// modgen's scores: what a tune's text turns into, read back by libxmp as any player reads it.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/modgen/Module.h"
#include "tools/modgen/Score.h"
#include "tools/modgen/Synth.h"

namespace {

const char* kKit = R"(
instrument lead wave=pulse cycle=32 duty=25 attack=2 decay=100 sustain=50 volume=40
instrument bass wave=triangle cycle=64 attack=2 decay=100 sustain=0 volume=50
instrument kick wave=drum tone=150..50 length=120 note=A3 volume=60
)";

// A loaded module that frees itself.
struct Loaded {
  xmp_context context = xmp_create_context();
  xmp_module_info info{};
  explicit Loaded(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy = bytes;
    ok = xmp_load_module_from_memory(context, copy.data(), static_cast<long>(copy.size())) == 0;
    if (ok) xmp_get_module_info(context, &info);
  }
  ~Loaded() {
    if (ok) xmp_release_module(context);
    xmp_free_context(context);
  }
  // The event on channel ch, row r of order position pos.
  const xmp_event& Event(int pos, int ch, int r) const {
    const xmp_module* m = info.mod;
    int track = m->xxp[m->xxo[pos]]->index[ch];
    return m->xxt[track]->event[r];
  }
  bool ok = false;
};

// libxmp counts notes from 1 and calls the tracker's C-1 its C-4: note 49.
constexpr int kXmpC1 = 49;

TEST(ModgenScore, NotesDrumsAndTranspositionLandOnTheirTrackerNotes) {
  std::string text = std::string(kKit) + R"(
track tune @lead | C4:4 E4:4 G4:4 C5:4
track low @bass | C2:8 G3:8
track beat | kick:8 kick:8
pattern a
  1 tune tune+2
  3 low low+2
  4 beat*2
pattern b
  1 tune*4
  2 tune-12>3@bass tune-12@bass*3
order a b
)";
  Loaded m(modgen::WriteModule(modgen::Compose(text)));
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.info.mod->chn, 4);
  EXPECT_STREQ(m.info.mod->xxi[0].name, "lead");
  EXPECT_STREQ(m.info.mod->xxi[2].name, "kick");
  struct Case {
    int ch, row, note, instrument;  // tracker note 0 = C-1
  } cases[] = {
      {0, 0, 12, 1},   // a 32-sample cycle: C4 is written C-2
      {0, 12, 24, 1},  // C5 -> C-3
      {0, 16, 14, 1},  // transposed up a tone: D4
      {2, 0, 0, 2},    // a 64-sample cycle sounds an octave lower: C2 is written C-1
      {2, 16, 2, 2},   // two semitones up: D2 -> D-1
      {2, 24, 21, 2},  // G3 two up: A3 -> A-2
      {3, 8, 33, 3},   // the drum on its own note, A-3
      {3, 24, 33, 3},
  };
  for (const Case& c : cases) {
    const xmp_event& e = m.Event(0, c.ch, c.row);
    EXPECT_EQ(e.note, c.note + kXmpC1) << "channel " << c.ch << " row " << c.row;
    EXPECT_EQ(e.ins, c.instrument) << "channel " << c.ch << " row " << c.row;
  }
  EXPECT_EQ(m.Event(0, 0, 1).note, 0) << "a held note leaves the rows after it empty";

  // An echo: the channel from there on three rows late, on the bass, cut at the pattern's end.
  EXPECT_EQ(m.Event(1, 1, 0).note, 0);
  EXPECT_EQ(m.Event(1, 1, 3).note, 12 + kXmpC1);  // C3 on a 64-sample cycle: C-2
  EXPECT_EQ(m.Event(1, 1, 3).ins, 2);
  EXPECT_EQ(m.Event(1, 1, 19).note, 12 + kXmpC1) << "the next track follows on, late as well";
  EXPECT_EQ(m.Event(1, 1, 63).note, 24 + kXmpC1) << "the last note that still fits";
}

TEST(ModgenScore, TheLastPositionJumpsBackToTheMarkWithoutDisturbingEarlierPlays) {
  std::string text = std::string(kKit) + R"(
track one @lead | C4:16
track two @lead | D4:16
pattern a
  1 one
pattern b
  1 two
order a * b a
)";
  modgen::Module mod = modgen::Compose(text);
  ASSERT_EQ(mod.order.size(), 3u);
  // "a" plays first and last: the last play is a copy that carries the jump.
  EXPECT_EQ(mod.order[0], 0);
  EXPECT_EQ(mod.order[1], 1);
  EXPECT_EQ(mod.order[2], 2);
  auto jumpsIn = [&](int pattern, int row) {
    for (const modgen::Cell& c : mod.patterns[static_cast<size_t>(pattern)].rows[static_cast<size_t>(row)])
      if (c.hasEffect && c.effect == 0xB) return c.param;
    return -1;
  };
  EXPECT_EQ(jumpsIn(2, 15), 1) << "back to the mark, after the intro";
  EXPECT_EQ(jumpsIn(0, 15), -1);

  // A player follows it: after the last position it goes on with "b", never "a" again.
  Loaded m(modgen::WriteModule(mod));
  ASSERT_TRUE(m.ok);
  xmp_start_player(m.context, 8000, XMP_FORMAT_MONO);
  std::vector<int> positions;
  xmp_frame_info fi{};
  while (xmp_play_frame(m.context) == 0) {
    xmp_get_frame_info(m.context, &fi);
    if (positions.empty() || positions.back() != fi.pos) positions.push_back(fi.pos);
    if (positions.size() >= 6) break;
  }
  xmp_end_player(m.context);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 1, 2, 1}));
  // Sixteen-row patterns end early, so one pass is 3 x 16 rows of 6 ticks at 125 BPM.
  EXPECT_EQ(m.info.seq_data[0].duration, 3 * 16 * 6 * 20);
}

TEST(ModgenScore, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* body;
    int line;  // counted from the first line after the kit
    const char* says;
  } cases[] = {
      {"track t @lead | C4:8 | C4:8", 1, "bar line at row 8"},
      {"track t @lead C1:4\npattern p\n  1 t", 2, "outside the range of 'lead'"},
      {"track t @lead C4:40\npattern p\n  1 t t", 2, "runs past 64 rows"},
      {"track t @lead C4:4=30^47", 1, "two effects on one row"},
      {"track t @lead kick:4", 1, nullptr},
      {"track t @lead bass:4", 1, "neither a note nor a drum"},
      {"track t @kick C4:4", 1, "a drum is played by its name"},
      {"track t C4:4", 1, "plays before '@'"},
      {"instrument odd wave=pulse colour=red", 1, "unknown instrument setting 'colour'"},
      {"pattern p\n  1 nothing", 1, "unknown track 'nothing'"},
      {"track t @lead (C4 D4", 1, "not closed"},
      {"order", 1, "the order is empty"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(kKit) + c.body +
                       "\ntrack _fill @lead C4:16\npattern _p\n  1 _fill\norder _p\n";
    if (std::string(c.body) == "order") text = std::string(kKit) + "order\n";
    int kitLines = static_cast<int>(std::count(kKit, kKit + std::char_traits<char>::length(kKit), '\n'));
    if (c.says == nullptr) {
      EXPECT_NO_THROW(modgen::Compose(text)) << c.body;
      continue;
    }
    try {
      modgen::Compose(text);
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const modgen::ScoreError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(e.Line(), kitLines + c.line) << e.what();
    }
  }
}

TEST(ModgenSynth, HeldVoicesLoopSeamlesslyAndSitOnTheCentre) {
  const modgen::Voice voices[] = {
      {.name = "narrow", .duty = 12},
      {.name = "sweep", .duty = 12, .pwm = 60, .loopCycles = 24},
      {.name = "sine", .wave = modgen::Wave::Sine, .cycle = 64},
      {.name = "chorus", .wave = modgen::Wave::Saw, .detune = 64, .soft = 50},
  };
  for (const modgen::Voice& v : voices) {
    modgen::Sample s = modgen::Render(v);
    ASSERT_GT(s.loopLength, 0) << v.name;
    EXPECT_EQ(s.loopStart + s.loopLength, static_cast<int>(s.data.size())) << v.name;
    EXPECT_EQ(s.data[0], 0);
    EXPECT_EQ(s.data[1], 0);
    int largestStep = 0;
    long sum = 0;
    for (int i = s.loopStart; i < s.loopStart + s.loopLength; ++i) {
      sum += s.data[static_cast<size_t>(i)];
      if (i > s.loopStart)
        largestStep = std::max(largestStep, std::abs(s.data[static_cast<size_t>(i)] -
                                                     s.data[static_cast<size_t>(i - 1)]));
    }
    // The wrap from the loop's end to its start is a step like any other inside it.
    int wrap = std::abs(s.data[static_cast<size_t>(s.loopStart)] - s.data.back());
    EXPECT_LE(wrap, largestStep) << v.name;
    // No offset: a narrow pulse would otherwise thump at every note.
    EXPECT_LT(std::abs(static_cast<double>(sum) / s.loopLength), 2.0) << v.name;
  }
}

TEST(ModgenSynth, DrumsAndDecayingVoicesEndInSilenceAndDoNotLoop) {
  const modgen::Voice voices[] = {
      {.name = "pluck", .decay = 150, .sustain = 0},
      {.name = "hat", .wave = modgen::Wave::Drum, .noise = 100, .bright = 95, .length = 50},
  };
  for (const modgen::Voice& v : voices) {
    modgen::Sample s = modgen::Render(v);
    EXPECT_EQ(s.loopLength, 0) << v.name;
    EXPECT_EQ(s.data.size() % 2, 0u) << v.name;
    int tail = 0;
    for (size_t i = s.data.size() - 8; i < s.data.size(); ++i) tail = std::max(tail, std::abs(+s.data[i]));
    EXPECT_LE(tail, 2) << v.name << " must fade out, not stop";
    int peak = 0;
    for (int8_t x : s.data) peak = std::max(peak, std::abs(+x));
    EXPECT_GT(peak, 100) << v.name << " uses the sample's whole range";
  }
}

}  // namespace
