#include "pwm/modulacion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/bits.h"
#include "pwm/libdig01.h"

namespace modulacion {

namespace {

double ARGUMENTO(double x, double periodo) { return (2.0 * std::numbers::pi * x) / periodo; }

// The sines asked for last: three-phase circuits ask for three phases at a
// time, and every instant is asked for again by retried steps, the
// switch-state iteration and the after-step trace.
bits::TRECIENTES<4> recientes;

// The sines worked out last, as anchors for the comparison: a sine moves by
// at most the distance between two arguments, so a carrier farther from the
// anchor's reference than |k| times that distance (and the roundings) is on
// the same side as the anchor says, with no sine worked out. Steps are short
// against the reference's period and the carrier is much steeper than the
// reference, so nearly every evaluation, even those of a switching instant's
// halvings, is decided so; a three-phase law keeps one anchor per phase.
// An anchor not yet set lies infinitely far and decides nothing.
struct TANCLA {
  double ARGUMENTO = HUGE_VAL;
  double SENO = 0.0;
};
constexpr int NANCLAS = 4;
TANCLA anclas[NANCLAS];
int masvieja = 0;
// The laws ask for their phases in a fixed order: the anchor that decided
// the call after the one each anchor decided is tried first.
int ultima = 0;
int sigue[NANCLAS] = {0, 1, 2, 3};

// What libm's sines and the products can differ from the exact k * sin(x)
// by, over |k|, with room to spare.
constexpr double HOLGURA = 1e-14;

// Makes (argumento, seno) an anchor and gives its place. An anchor close by
// belongs to the same phase: it moves up to the new point; otherwise the
// oldest place is taken.
int ANCLAR(double argumento, double seno) {
  for (int i = 0; i < NANCLAS; ++i) {
    if (std::fabs(argumento - anclas[i].ARGUMENTO) < 0.5) {
      anclas[i] = {argumento, seno};
      return i;
    }
  }
  const int i = masvieja;
  anclas[i] = {argumento, seno};
  masvieja = (masvieja + 1) % NANCLAS;
  return i;
}

void SUCEDE(int i) {
  sigue[ultima] = i;
  ultima = i;
}

// How far k * sin(argumento) can lie from anchor a's k * sine (alcance is
// |k|): a carrier farther than that from the anchor's is on the side the
// anchor says.
double MARGEN(const TANCLA& a, double argumento, double alcance) {
  return alcance * (std::fabs(argumento - a.ARGUMENTO) * (1.0 + 1e-9) + HOLGURA);
}

// Whether a difference from the anchor's says the side: beyond the margin.
bool DECIDE(double diferencia, double margen) { return diferencia > margen || diferencia < -margen; }

// 1 when k * sin(argumento) lies surely below the carrier, 0 when surely
// not, -1 when no anchor can tell. alcance is |k|, not 0.
int POSANCLAS(double argumento, double k, double alcance, double portadora) {
  int i = sigue[ultima];
  for (int n = 0; n < NANCLAS; ++n) {
    const TANCLA& a = anclas[i];
    const double diferencia = portadora - a.SENO * k;
    if (DECIDE(diferencia, MARGEN(a, argumento, alcance))) {
      SUCEDE(i);
      return diferencia > 0.0 ? 1 : 0;
    }
    i = (i + 1) % NANCLAS;
  }
  return -1;
}

// POSANCLAS for -k and k together: true, with both answers, when one anchor
// decides both (the same margin holds for either sign).
bool PARANCLAS(double argumento, double k, double alcance, double portadora, TPAR& par) {
  int i = sigue[ultima];
  for (int n = 0; n < NANCLAS; ++n) {
    const TANCLA& a = anclas[i];
    const double margen = MARGEN(a, argumento, alcance);
    const double mas = portadora - a.SENO * k;
    const double menos = portadora - a.SENO * -k;
    if (DECIDE(mas, margen) && DECIDE(menos, margen)) {
      SUCEDE(i);
      par = {menos > 0.0, mas > 0.0};
      return true;
    }
    i = (i + 1) % NANCLAS;
  }
  return false;
}

// The sine itself, and the same through the sines asked for last.
double SENODE(double x, double periodo) { return std::sin(ARGUMENTO(x, periodo)); }

double SENO(double x, double periodo) { return recientes(x, periodo, SENODE); }

}  // namespace

double REFERENCIA(double x, double periodo, double m) { return SENO(x, periodo) * m; }

double MENOSREFE(double x, double periodo, double m) { return SENO(x, periodo) * (-m); }

double REFERENCIATRAZO(double x, double periodo, double m) { return SENODE(x, periodo) * m; }

bool DEBAJO(double referencia, double x, double per_tri) {
  return referencia < PORTADORA(x, per_tri);
}

namespace {

// The sine worked out, for the rare evaluation the anchors cannot decide or
// one whose argument is not a number: kept as an anchor and left for the
// reference's trace, which asks for the same instant.
double SENONUEVO(double x, double periodo, double argumento) {
  const double seno = std::sin(argumento);
  recientes.GUARDAR(x, periodo, seno);
  if (std::isfinite(argumento)) SUCEDE(ANCLAR(argumento, seno));
  return seno;
}

// The comparisons with that sine. Out of line, so the common ways through
// DEBAJOSENO and DEBAJOPAR save no registers.
[[gnu::noinline]] bool CONSENO(double x, double periodo, double k, double portadora, double argumento) {
  return SENONUEVO(x, periodo, argumento) * k < portadora;
}

[[gnu::noinline]] TPAR PARCONSENO(double x, double periodo, double k, double portadora, double argumento) {
  const double seno = SENONUEVO(x, periodo, argumento);
  return {seno * -k < portadora, seno * k < portadora};
}

}  // namespace

bool DEBAJOSENO(double x, double periodo, double k, double per_tri) {
  const double portadora = PORTADORA(x, per_tri);
  const double argumento = ARGUMENTO(x, periodo);
  // A finite argument has a sine within [-1, 1], so the product lies within
  // [-|k|, |k|]: a carrier above that range is above the reference and one at
  // or below its bottom is not. Anything not a number goes the long way.
  if (std::isfinite(argumento)) {
    const double alcance = std::fabs(k);
    if (portadora > alcance) return true;
    if (portadora <= -alcance) return false;
    const int pos = POSANCLAS(argumento, k, alcance, portadora);
    if (pos >= 0) return pos == 1;
  }
  return CONSENO(x, periodo, k, portadora, argumento);
}

TPAR DEBAJOPAR(double x, double periodo, double k, double per_tri) {
  const double portadora = PORTADORA(x, per_tri);
  const double argumento = ARGUMENTO(x, periodo);
  // As in DEBAJOSENO: -k and k reach the same range.
  if (std::isfinite(argumento)) {
    const double alcance = std::fabs(k);
    if (portadora > alcance) return {true, true};
    if (portadora <= -alcance) return {false, false};
    TPAR par;
    if (PARANCLAS(argumento, k, alcance, portadora, par)) return par;
  }
  return PARCONSENO(x, periodo, k, portadora, argumento);
}

namespace {

// The largest turn u >= 0 with G u + A u^2 / 2 < a: the smaller root,
// written so as not to cancel.
double GIRO(double G, double A, double a) { return 2.0 * a / (G + std::sqrt(G * G + 2.0 * A * a)); }

}  // namespace

double VENTANA(double valor, double subir, double bajar, double x, double periodo, double m) {
  // Over a turn u of the argument, m sin(a + u) - m sin(a) lies within
  // m cos(a) u -+ |m| u^2 / 2 (the second derivative stays within +-1): a
  // rise is bounded by its slope where the sine climbs and by the curve
  // alone where it falls, and the other way round. |cos a| comes from the
  // sine now, its sign from where the argument lies in its turn, both with
  // room for roundings; near a peak, where that sign is unsure, the slope
  // counts both ways. The distances give up what libm's sines and the
  // arguments' roundings can add (units in the last place of the argument
  // and of 1), and the turn is cut by 0.999 for the time's own arithmetic.
  const double alcance = std::fabs(m);
  const double omega = 2.0 * std::numbers::pi / periodo;
  const double argumento = std::fabs(ARGUMENTO(x, periodo));
  const double s = valor / m;
  // Not a number fails these too.
  if (!(std::fabs(s) <= 2.0) || !(argumento <= 1e15) || !(omega > 0.0) || !(omega <= 1e300))
    return 0.0;
  const double holgura = alcance * 1e-15 * (8.0 + 4.0 * argumento);
  const double a = subir - holgura, b = bajar - holgura;
  if (!(a > 0.0) || !(b > 0.0)) return 0.0;
  const double coseno = std::sqrt(std::max(0.0, 1.0 - s * s)) + 1e-7;
  // Where the argument lies in its turn, folded to 0 .. 0.5: cos >= 0 below 0.25.
  double fase = bits::FRACCION(x / periodo);
  if (fase < 0.0) fase += 1.0;
  if (fase > 0.5) fase = 1.0 - fase;
  // m cos(a): how fast the value rises per unit of argument, up to its sign.
  double sube = alcance * coseno, baja = alcance * coseno;
  if (fase < 0.25 - 1e-6) {
    (m > 0.0 ? baja : sube) = 0.0;
  } else if (fase > 0.25 + 1e-6) {
    (m > 0.0 ? sube : baja) = 0.0;
  }
  const double u = std::min(GIRO(sube, alcance, a), GIRO(baja, alcance, b));
  const double t = 0.999 * u / omega;
  return std::isfinite(t) ? t : 0.0;
}

}  // namespace modulacion
