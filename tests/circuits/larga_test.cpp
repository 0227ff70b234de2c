// A circuit left running through a lecture: memory sampled as the sweeps go
// by must stay flat, and the displays after many sweeps must be those of a
// short run in the same setting.
//
// The test run keeps it short; `make soak` runs 10,000 sweeps per circuit:
//   KORVEL_SOAK=1 [KORVEL_SOAK_SWEEPS=10000] test_circuits --gtest_filter='Soak*'
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps the heap's figures; its header is not
// installed with every compiler, the runtime always has the function.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "circuits/circuitos.h"
#include "panel/ucntrl.h"
#include "usuario.h"

namespace {

struct TMEMORIA {
  int BARRIDO = 0;
  long long MONTON = 0;  // bytes allocated and not yet released
  long long RSS = 0;     // resident set, KiB
  long long PICO = 0;    // peak resident set so far, KiB
};

long long CAMPOSTATUS(const std::string& nombre) {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.rfind(nombre + ":", 0) == 0) return std::atoll(linea.c_str() + nombre.size() + 1);
  }
  return -1;
}

TMEMORIA MEDIR(int barrido) {
  TMEMORIA m;
  m.BARRIDO = barrido;
#if defined(__SANITIZE_ADDRESS__)
  m.MONTON = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 mi = mallinfo2();
  m.MONTON = static_cast<long long>(mi.uordblks + mi.hblkhd);
#endif
  m.RSS = CAMPOSTATUS("VmRSS");
  m.PICO = CAMPOSTATUS("VmHWM");
  return m;
}

// The circuits' own settings are moved away from their defaults the same way
// in both runs, by keys typed at the start.
constexpr uint64_t kAjuste = 2024;
// A leak of even a few bytes per sweep would show over the sweeps sampled;
// this only absorbs the allocator's own bookkeeping.
constexpr long long kHolguraMonton = 16 * 1024;

// Every display's value as the panel holds it now.
std::vector<double> VALORESAHORA() {
  std::vector<double> v;
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
    v.push_back(d != nullptr ? *d->PVAR : 0.0);
  }
  return v;
}

// The short run's displays over its second half: a display moves a little
// from sweep to sweep (the steps fall differently on the switching instants
// of each sweep), so the long run's value is compared with that range.
void CORRIDALARGA(int circuito, int corto, const std::vector<int>& muestras) {
  const cytipos::EXTPROC run = circuitos::BUSCAR(circuito)->RUN;
  usuario::TOPCIONES o;
  o.ACTIVIDAD = 0.0;
  o.AJUSTE = kAjuste;
  o.BARRIDOS = corto;
  std::vector<double> minimo, maximo;
  o.ALBARRIDO = [&](int n) {
    if (2 * n <= corto) return;
    const std::vector<double> v = VALORESAHORA();
    if (minimo.empty()) minimo = maximo = v;
    for (std::size_t i = 0; i < v.size() && i < minimo.size(); ++i) {
      minimo[i] = std::fmin(minimo[i], v[i]);
      maximo[i] = std::fmax(maximo[i], v[i]);
    }
  };
  const usuario::TINFORME breve = usuario::CORRER(run, o);

  std::vector<TMEMORIA> memoria;
  memoria.reserve(muestras.size());  // no allocation of its own between samples
  // One sweep past the last sample: the run's last sweep end is where the
  // runner keeps its copy of the memories, which is no growth of the heap.
  o.BARRIDOS = muestras.back() + 1;
  o.ALBARRIDO = [&](int n) {
    for (int m : muestras) {
      if (m == n) memoria.push_back(MEDIR(n));
    }
  };
  const usuario::TINFORME larga = usuario::CORRER(run, o);

  for (const std::string& f : breve.FALLOS) ADD_FAILURE() << "short run: " << f;
  for (const std::string& f : larga.FALLOS) ADD_FAILURE() << "long run: " << f;
  ASSERT_EQ(larga.BARRIDOS, muestras.back() + 1);
  ASSERT_EQ(memoria.size(), muestras.size());

  std::printf("circuit %02d, %d sweeps, %lld steps:\n", circuito, larga.BARRIDOS,
              static_cast<long long>(larga.PASOS));
  for (const TMEMORIA& m : memoria) {
    std::printf("  after %5d sweeps: heap in use %lld B, resident %lld KiB, peak %lld KiB\n",
                m.BARRIDO, m.MONTON, m.RSS, m.PICO);
  }
  EXPECT_LE(memoria.back().MONTON - memoria.front().MONTON, kHolguraMonton)
      << "the heap grows with the sweeps";

  ASSERT_EQ(breve.VALORESDISPLAYS.size(), larga.VALORESDISPLAYS.size());
  ASSERT_EQ(minimo.size(), larga.VALORESDISPLAYS.size());
  for (std::size_t i = 0; i < breve.VALORESDISPLAYS.size(); ++i) {
    const double b = larga.VALORESDISPLAYS[i];
    std::printf("  %-30s after %d sweeps (%.4f..%.4f) | %-30s after %d\n",
                breve.DISPLAYS[i].c_str(), corto, minimo[i], maximo[i],
                larga.DISPLAYS[i].c_str(), larga.BARRIDOS);
    EXPECT_TRUE(std::isfinite(b)) << larga.DISPLAYS[i];
    const double holgura = 0.002 + 0.001 * std::fabs(b);
    EXPECT_GE(b, minimo[i] - holgura) << breve.DISPLAYS[i];
    EXPECT_LE(b, maximo[i] + holgura) << breve.DISPLAYS[i];
  }
}

std::vector<int> CONSTRUIDOS() {
  std::vector<int> v;
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN != nullptr) v.push_back(c.NUMERO);
  }
  return v;
}

class LongRun : public ::testing::TestWithParam<int> {};

TEST_P(LongRun, MemoryStaysFlatAndDisplaysMatchAShortRun) {
  CORRIDALARGA(GetParam(), 30, {5, 15, 40});
}

INSTANTIATE_TEST_SUITE_P(Circuits, LongRun, ::testing::ValuesIn(CONSTRUIDOS()),
                         [](const auto& info) { return circuitos::ETIQUETA(info.param); });

TEST(SoakLongRun, EveryCircuit) {
  if (std::getenv("KORVEL_SOAK") == nullptr) GTEST_SKIP() << "long run: set KORVEL_SOAK=1";
  const char* barridos = std::getenv("KORVEL_SOAK_SWEEPS");
  const int n = barridos != nullptr ? std::atoi(barridos) : 10000;
  for (int circuito : CONSTRUIDOS()) {
    CORRIDALARGA(circuito, 100, {n / 100, n / 10, n});
    std::fflush(stdout);
  }
}

}  // namespace
