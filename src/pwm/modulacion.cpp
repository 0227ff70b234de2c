// The comparison of a sine reference with the carrier (DEBAJOSENO) rests on
// one rule: an anchor never changes an answer. Where the anchors cannot
// decide, the sine is worked out, and the answer is always the one the full
// comparison of sin(2*pi*x / periodo) * k with the carrier gives.
#include "pwm/modulacion.h"

#include <cmath>
#include <numbers>

#include "pwm/libdig01.h"

namespace modulacion {

namespace {

double ARGUMENTO(double x, double periodo) { return (2.0 * std::numbers::pi * x) / periodo; }

// The sines worked out last, as anchors: a sine moves by at most the
// distance between two arguments, so a carrier farther from the anchor's
// reference than |k| times that distance (and the roundings) is on the side
// the anchor says. Steps are short against the reference's period and the
// carrier is much steeper than the reference, so nearly every evaluation,
// even those of a switching instant's halvings, is decided so; a three-phase
// law keeps one anchor per phase. An anchor not yet set lies infinitely far
// and decides nothing.
// Earns 5.8 % (04), 14.5 % (09), 12 % (11) fewer instructions per simulated
// ms with drawing.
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

// True, with both answers, when one anchor decides them (alcance is |k|, not
// 0). The carrier c is nearer to the anchor's k * sine u or to -u by
// ||c| - |u||, which floating point computes exactly as one of c - u, c + u
// or their negatives: beyond the margin, the carrier is on one side of both.
bool ANCLAS(double argumento, double k, double alcance, double portadora, TPAR& par) {
  const double altura = std::fabs(portadora);
  int i = sigue[ultima];
  for (int n = 0; n < NANCLAS; ++n) {
    const TANCLA& a = anclas[i];
    const double margen = alcance * (std::fabs(argumento - a.ARGUMENTO) * (1.0 + 1e-9) + HOLGURA);
    const double u = a.SENO * k;
    if (std::fabs(altura - std::fabs(u)) > margen) {
      SUCEDE(i);
      par = {portadora > -u, portadora > u};
      return true;
    }
    i = (i + 1) % NANCLAS;
  }
  return false;
}

double SENO(double x, double periodo) { return std::sin(ARGUMENTO(x, periodo)); }

// The comparisons with the sine worked out, for the rare evaluation the
// anchors cannot decide or one whose argument is not a number: the sine is
// kept as an anchor.
TPAR CONSENO(double k, double portadora, double argumento) {
  const double seno = std::sin(argumento);
  if (std::isfinite(argumento)) SUCEDE(ANCLAR(argumento, seno));
  return {seno * -k < portadora, seno * k < portadora};
}

}  // namespace

double REFERENCIA(double x, double periodo, double m) { return SENO(x, periodo) * m; }

double MENOSREFE(double x, double periodo, double m) { return SENO(x, periodo) * (-m); }

bool DEBAJO(double referencia, double x, double per_tri) {
  return referencia < PORTADORA(x, per_tri);
}

TPAR DEBAJOSENO(double x, double periodo, double k, double per_tri) {
  const double portadora = PORTADORA(x, per_tri);
  const double argumento = ARGUMENTO(x, periodo);
  // A finite argument has a sine within [-1, 1], so either product lies
  // within [-|k|, |k|]: a carrier above that range is above both references
  // and one at or below its bottom is above neither. Anything not a number
  // goes the long way.
  if (std::isfinite(argumento)) {
    const double alcance = std::fabs(k);
    if (portadora > alcance) return {true, true};
    if (portadora <= -alcance) return {false, false};
    TPAR par;
    if (ANCLAS(argumento, k, alcance, portadora, par)) return par;
  }
  return CONSENO(k, portadora, argumento);
}

}  // namespace modulacion
