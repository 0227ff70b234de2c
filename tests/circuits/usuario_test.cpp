// Every built circuit of the registry under a seeded random user: whatever
// keys and clicks arrive, the controls stay within their limits, the displays
// stay finite, the time moves on and every sweep ends.
//
// The long run (`make soak`) spreads a million events over the circuits:
//   KORVEL_SOAK=1 [KORVEL_SOAK_EVENTS=1000000] test_circuits --gtest_filter='Soak*'
// and one run is replayed with KORVEL_SOAK=1 KORVEL_CIRCUIT=n KORVEL_SEED=s.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "circuits/circuitos.h"
#include "usuario.h"

namespace {

std::vector<int> CONSTRUIDOS() {
  std::vector<int> v;
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN != nullptr) v.push_back(c.NUMERO);
  }
  return v;
}

cytipos::EXTPROC RUN(int circuito) { return circuitos::BUSCAR(circuito)->RUN; }

// Circuits whose displays may show a value that is not finite, with the
// reason; none so far.
bool NOFINITOLEGITIMO(int) { return false; }

std::string RESUMEN(int circuito, uint64_t semilla, const usuario::TINFORME& r) {
  char linea[300];
  std::snprintf(linea, sizeof linea,
                "circuit %02d seed %llu: %d sweeps, %lld steps, %lld passes, %lld events "
                "(%lld keys, %lld mouse), %lld pauses, %lld credits\n",
                circuito, static_cast<unsigned long long>(semilla), r.BARRIDOS,
                static_cast<long long>(r.PASOS), static_cast<long long>(r.PASADAS),
                static_cast<long long>(r.EVENTOS), static_cast<long long>(r.TECLAS),
                static_cast<long long>(r.RATON), static_cast<long long>(r.PAUSAS),
                static_cast<long long>(r.CREDITOS));
  return linea;
}

void VERIFICAR(int circuito, uint64_t semilla, const usuario::TINFORME& r) {
  for (const std::string& f : r.FALLOS) {
    ADD_FAILURE() << "circuit " << circuito << ", seed " << semilla << ": " << f;
  }
  if (!NOFINITOLEGITIMO(circuito)) {
    for (const std::string& d : r.NOFINITOS) {
      ADD_FAILURE() << "circuit " << circuito << ", seed " << semilla << ": display " << d;
    }
  }
}

class RandomUser : public ::testing::TestWithParam<int> {};

TEST_P(RandomUser, FixedSeeds) {
  const int circuito = GetParam();
  for (uint64_t semilla : {1u, 2u}) {
    usuario::TOPCIONES o;
    o.SEMILLA = semilla;
    o.BARRIDOS = 5;
    const usuario::TINFORME r = usuario::CORRER(RUN(circuito), o);
    std::printf("%s", RESUMEN(circuito, semilla, r).c_str());
    VERIFICAR(circuito, semilla, r);
    EXPECT_EQ(r.BARRIDOS, o.BARRIDOS);
    // The user did reach the panel's buttons, not only the keyboard.
    EXPECT_GE(r.PAUSAS, 1);
    EXPECT_GE(r.CREDITOS, 1);
    EXPECT_GT(r.TECLAS, 100);
    EXPECT_GT(r.RATON, 100);
  }
}

TEST_P(RandomUser, SameSeedReplaysTheSameRun) {
  usuario::TOPCIONES o;
  o.SEMILLA = 7;
  o.BARRIDOS = 2;
  const usuario::TINFORME a = usuario::CORRER(RUN(GetParam()), o);
  const usuario::TINFORME b = usuario::CORRER(RUN(GetParam()), o);
  EXPECT_EQ(a.EVENTOS, b.EVENTOS);
  EXPECT_EQ(a.PASOS, b.PASOS);
  EXPECT_EQ(a.PASADAS, b.PASADAS);
  EXPECT_EQ(a.DISPLAYS, b.DISPLAYS);
}

// A circuit's end exits the process, with 0 for a plain end: were a run
// ended so, the test would stop early and count as passed. Inside a run such
// an exit fails the process; after it an exit is the process's own.
TEST(RandomUserGuard, AnExitDuringARunFailsTheProcess) {
  EXPECT_EXIT(
      {
        usuario::TOPCIONES o;
        o.ACTIVIDAD = 0.0;
        o.BARRIDOS = 3;
        o.ALBARRIDO = [](int) { std::exit(0); };
        usuario::CORRER(RUN(CONSTRUIDOS().front()), o);
      },
      ::testing::ExitedWithCode(1), "exited in the middle of the random-user run of seed 1");
  EXPECT_EXIT(
      {
        usuario::TOPCIONES o;
        o.ACTIVIDAD = 0.0;
        o.BARRIDOS = 1;
        usuario::CORRER(RUN(CONSTRUIDOS().front()), o);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Circuits, RandomUser, ::testing::ValuesIn(CONSTRUIDOS()),
                         [](const auto& info) { return circuitos::ETIQUETA(info.param); });

TEST(SoakRandomInput, EventsAcrossTheCircuits) {
  if (std::getenv("KORVEL_SOAK") == nullptr) GTEST_SKIP() << "long run: set KORVEL_SOAK=1";
  const char* eventos = std::getenv("KORVEL_SOAK_EVENTS");
  const char* unCircuito = std::getenv("KORVEL_CIRCUIT");
  const char* unaSemilla = std::getenv("KORVEL_SEED");
  const std::vector<int> circuitos = unCircuito != nullptr
                                         ? std::vector<int>{std::atoi(unCircuito)}
                                         : CONSTRUIDOS();
  const int64_t total = eventos != nullptr ? std::atoll(eventos) : 1000000;
  // Runs of this many events each, the circuits in turn, seed after seed.
  const int64_t porCorrida = std::min<int64_t>(total, 25000);
  uint64_t semilla = unaSemilla != nullptr ? std::strtoull(unaSemilla, nullptr, 10) : 1000;
  int64_t dados = 0;
  int64_t barridos = 0;
  int64_t pasos = 0;
  int64_t pausas = 0;
  int64_t creditos = 0;
  for (std::size_t i = 0; dados < total; ++i, ++semilla) {
    const int circuito = circuitos[i % circuitos.size()];
    usuario::TOPCIONES o;
    o.SEMILLA = semilla;
    o.BARRIDOS = 1000000000;
    o.EVENTOS = std::min(porCorrida, total - dados);
    const usuario::TINFORME r = usuario::CORRER(RUN(circuito), o);
    std::printf("%s", RESUMEN(circuito, semilla, r).c_str());
    std::fflush(stdout);
    VERIFICAR(circuito, semilla, r);
    if (r.EVENTOS == 0) break;  // nothing more can be given: reported above
    dados += r.EVENTOS;
    barridos += r.BARRIDOS;
    pasos += r.PASOS;
    pausas += r.PAUSAS;
    creditos += r.CREDITOS;
  }
  std::printf("total: %lld events, %lld sweeps, %lld steps, %lld pauses, %lld credits\n",
              static_cast<long long>(dados), static_cast<long long>(barridos),
              static_cast<long long>(pasos), static_cast<long long>(pausas),
              static_cast<long long>(creditos));
}

}  // namespace
