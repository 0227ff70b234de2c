// Random networks through formulation, stable-step selection and a few
// hundred steps: each one runs with finite values and advancing time, or ends
// through the fatal report with one of the engine's own messages. Nothing
// else may happen: no crash, no hang, no sanitizer report, no NaN.
//
// The long run (`make soak`) tries consecutive seeds for a number of minutes:
//   KORVEL_SOAK=1 [KORVEL_SOAK_MINUTES=10] [KORVEL_SEED=first]
//     test_engine --gtest_filter='Soak*'
// and KORVEL_SOAK=1 KORVEL_NETWORK=seed prints and runs one network again.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>

#include "banco.h"
#include "engine/simul2.h"
#include "redes.h"

namespace {

constexpr int kPasos = 300;
// Generous for a loaded machine: a network of a few hundred steps takes
// milliseconds, and only a hung one comes near this.
constexpr int kSegundos = 60;

struct TCUENTA {
  int FINITAS = 0;
  int FORMULACIONES = 0;
  std::map<std::string, int> FATALES;
  int FALLOS = 0;
};

// Runs one seed (the child steps by the method in force); a fault is
// reported with the whole network.
void PRUEBE(uint64_t semilla, TCUENTA& cuenta) {
  const redes::TRED red = redes::GENERAR(semilla);
  const redes::TRESULTADO r = redes::PROBAR(red, kPasos, kSegundos);
  switch (r.DESENLACE) {
    case redes::TDESENLACE::FINITA:
      ++cuenta.FINITAS;
      cuenta.FORMULACIONES += r.FORMULACIONES;
      break;
    case redes::TDESENLACE::FATAL:
      ++cuenta.FATALES[r.MENSAJE];
      break;
    case redes::TDESENLACE::FALLO:
      ++cuenta.FALLOS;
      ADD_FAILURE() << "seed " << semilla << (simul2::METODO == simul2::TMETODO::EXACTO ? " (exact)" : "")
                    << ": " << r.MENSAJE << "\n" << redes::DESCRIBIR(red);
      break;
  }
}

void INFORME(const TCUENTA& c, int redesProbadas) {
  std::cout << redesProbadas << " networks: " << c.FINITAS << " ran their " << kPasos
            << " steps (" << c.FORMULACIONES << " formulations), " << c.FALLOS << " faults\n";
  for (const auto& [mensaje, n] : c.FATALES) std::cout << "  " << n << " x " << mensaje << "\n";
}

TEST(RandomNetworks, SameSeedSameNetwork) {
  EXPECT_EQ(redes::DESCRIBIR(redes::GENERAR(77)), redes::DESCRIBIR(redes::GENERAR(77)));
  EXPECT_NE(redes::DESCRIBIR(redes::GENERAR(77)), redes::DESCRIBIR(redes::GENERAR(78)));
}

// The outcome classes themselves: a finite network, one that ends through the
// report, and a child that never ends.
TEST(RandomNetworks, OutcomesAreToldApart) {
  redes::TRED rc;
  rc.NN = 2;
  rc.DTMAX0 = 1e-4;
  rc.ELEMENTOS = {{redes::TTIPO::VG, 0, 0, 1, 10.0},
                  {redes::TTIPO::R, 0, 1, 2, 100.0},
                  {redes::TTIPO::C, 0, 2, 0, 1e-5}};
  rc.X0 = {0.0};
  redes::TRESULTADO r = redes::PROBAR(rc, kPasos, kSegundos);
  EXPECT_EQ(r.DESENLACE, redes::TDESENLACE::FINITA) << r.MENSAJE;
  EXPECT_EQ(r.FORMULACIONES, 1);

  redes::TRED bucle = rc;
  bucle.ELEMENTOS.push_back({redes::TTIPO::VG, 0, 1, 0, 5.0});
  r = redes::PROBAR(bucle, kPasos, kSegundos);
  EXPECT_EQ(r.DESENLACE, redes::TDESENLACE::FATAL);
  EXPECT_EQ(r.MENSAJE, "lib_basi.vg, bucle de generadores de voltaje");

  // A child still running at its time limit counts as hung.
  redes::TRED lenta = rc;
  lenta.DTMAX0 = 1e-12;
  r = redes::PROBAR(lenta, 1000000000, 1);
  EXPECT_EQ(r.DESENLACE, redes::TDESENLACE::FALLO);
  EXPECT_NE(r.MENSAJE.find("hung"), std::string::npos) << r.MENSAJE;
}

// A fixed set of seeds, quick enough for every test run, which meets every
// kind of network: finite runs with switching, and each way the engine ends
// one it cannot solve.
TEST(RandomNetworks, FixedSeeds) {
  TCUENTA cuenta;
  constexpr uint64_t kRedes = 1000;
  for (uint64_t semilla = 1; semilla <= kRedes; ++semilla) PRUEBE(semilla, cuenta);
  // Seeds of the faults the long runs found: an unstable step from the
  // rounding noise of a zero eigenvalue (1000142) and from the bisections'
  // coarse tolerance (1000178, 1000338), a step that no longer moved the time
  // (1000469), a slow lightly damped mode hiding a fast unstable one from the
  // polynomial test (2038325, 2030933), and formulated equations with a
  // growing mode that no step can follow, which now end through the fatal
  // report (1000057, 1001454).
  const uint64_t fallos[] = {1000142, 1000178, 1000057, 1000338, 1000469,
                             1001454, 2038325, 2030933};
  for (uint64_t semilla : fallos) PRUEBE(semilla, cuenta);
  INFORME(cuenta, kRedes + std::size(fallos));
  EXPECT_GT(cuenta.FINITAS, 0);
  EXPECT_GT(cuenta.FORMULACIONES, cuenta.FINITAS);  // some switched while running
  EXPECT_FALSE(cuenta.FATALES.empty());
}

// The same networks stepped exactly: each runs or ends through the report
// just as well (a network that grows without bound may now end on its
// exponential instead). KORVEL_NETWORK runs one network both ways.
TEST(RandomNetworks, FixedSeedsSteppedExactly) {
  TCUENTA cuenta;
  constexpr uint64_t kRedes = 300;
  simul2::METODO = simul2::TMETODO::EXACTO;
  for (uint64_t semilla = 1; semilla <= kRedes; ++semilla) PRUEBE(semilla, cuenta);
  simul2::METODO = simul2::TMETODO::EULER;
  INFORME(cuenta, kRedes);
  EXPECT_GT(cuenta.FINITAS, 0);
  EXPECT_GT(cuenta.FORMULACIONES, cuenta.FINITAS);
}

TEST(SoakRandomNetworks, ForMinutes) {
  if (std::getenv("KORVEL_SOAK") == nullptr) GTEST_SKIP() << "long run: set KORVEL_SOAK=1";
  TCUENTA cuenta;
  if (const char* una = std::getenv("KORVEL_NETWORK")) {
    const uint64_t semilla = std::strtoull(una, nullptr, 10);
    std::cout << redes::DESCRIBIR(redes::GENERAR(semilla));
    PRUEBE(semilla, cuenta);
    simul2::METODO = simul2::TMETODO::EXACTO;
    PRUEBE(semilla, cuenta);
    simul2::METODO = simul2::TMETODO::EULER;
    INFORME(cuenta, 2);
    return;
  }
  const char* minutos = std::getenv("KORVEL_SOAK_MINUTES");
  const char* primera = std::getenv("KORVEL_SEED");
  const auto duracion = std::chrono::duration<double, std::ratio<60>>(
      minutos != nullptr ? std::atof(minutos) : 10.0);
  uint64_t semilla = primera != nullptr ? std::strtoull(primera, nullptr, 10) : 1000000;
  const uint64_t desde = semilla;
  const auto fin = std::chrono::steady_clock::now() + duracion;
  while (std::chrono::steady_clock::now() < fin) PRUEBE(semilla++, cuenta);
  std::cout << "seeds " << desde << " to " << semilla - 1 << "\n";
  INFORME(cuenta, static_cast<int>(semilla - desde));
}

}  // namespace
