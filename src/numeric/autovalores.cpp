/*
 * Finds the eigenvalues of a dense matrix held in a fixed array. AUTOVALORES rejects non-finite
 * input, then BALANCEAR, HESSENBERG and QR work in place on the same matrix, in that order.
 * Balancing changes no eigenvalue, and the reduction leaves an upper Hessenberg part that is all
 * QR reads. QR deflates from the bottom, writing roots into re and im as each 1x1 or 2x2 block
 * splits off. n must not exceed MAXN, since every element is reached through E with stride MAXN.
 */
#include "numeric/autovalores.h"

#include <cmath>
#include <utility>

namespace autovalores {

namespace {

inline double& E(TMATRIZ& a, int32_t i, int32_t j) { return a[i * MAXN + j]; }

// Gives the magnitude of a with the sign of b; b = -0.0 counts as non-negative.
double CONSIGNO(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Similarity by powers of 2 that makes every row and column of comparable
// norm (Parlett and Reinsch); exact in binary arithmetic.
void BALANCEAR(int32_t n, TMATRIZ& a) {
  constexpr double RADIX = 2.0;
  constexpr double RADIX2 = RADIX * RADIX;
  bool listo = false;
  // Sweeps repeat until one whole pass scales no row.
  while (!listo) {
    listo = true;
    for (int32_t i = 0; i < n; ++i) {
      double r = 0.0, c = 0.0;
      for (int32_t j = 0; j < n; ++j) {
        if (j != i) {
          c += std::fabs(E(a, j, i));
          r += std::fabs(E(a, i, j));
        }
      }
      // A row or column that is zero off the diagonal is left as it is.
      if (c != 0.0 && r != 0.0) {
        double g = r / RADIX;
        double f = 1.0;
        const double s = c + r;
        while (c < g) {
          f *= RADIX;
          // c grows by RADIX² per step of f because scaling row i by 1/f and column i by f turns c
          // into c·f and r into r/f, so c·f² against r is what gets balanced.
          c *= RADIX2;
        }
        g = r * RADIX;
        while (c > g) {
          f /= RADIX;
          c /= RADIX2;
        }
        // A scaling is kept only when it lowers c + r by at least 5%, which is what lets the
        // sweeps end.
        if ((c + r) / f < 0.95 * s) {
          listo = false;
          g = 1.0 / f;
          for (int32_t j = 0; j < n; ++j) E(a, i, j) *= g;
          for (int32_t j = 0; j < n; ++j) E(a, j, i) *= f;
        }
      }
    }
  }
}

// Upper Hessenberg form by Gaussian elimination with pivoting; the
// multipliers are left below the subdiagonal, where the QR step ignores them.
void HESSENBERG(int32_t n, TMATRIZ& a) {
  for (int32_t m = 1; m < n - 1; ++m) {
    double x = 0.0;
    int32_t i = m;
    for (int32_t j = m; j < n; ++j) {
      // The pivot is the largest entry in column m-1 at or below row m.
      if (std::fabs(E(a, j, m - 1)) > std::fabs(x)) {
        x = E(a, j, m - 1);
        i = j;
      }
    }
    if (i != m) {
      // Both rows and columns i and m are swapped so the step stays a similarity.
      for (int32_t j = m - 1; j < n; ++j) std::swap(E(a, i, j), E(a, m, j));
      for (int32_t j = 0; j < n; ++j) std::swap(E(a, j, i), E(a, j, m));
    }
    if (x != 0.0) {
      for (i = m + 1; i < n; ++i) {
        double y = E(a, i, m - 1);
        if (y != 0.0) {
          y /= x;
          E(a, i, m - 1) = y;
          for (int32_t j = m; j < n; ++j) E(a, i, j) -= y * E(a, m, j);
          // Subtracting y times row m from row i is undone on the right by adding y times column i
          // to column m, which keeps the eigenvalues.
          for (int32_t j = 0; j < n; ++j) E(a, j, m) += y * E(a, j, i);
        }
      }
    }
  }
}

// Francis double-shift QR on the Hessenberg matrix, with exceptional shifts
// at the 10th and 20th iteration.
bool QR(int32_t n, TMATRIZ& a, double* wr, double* wi) {
  double anorm = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = (i > 0 ? i - 1 : 0); j < n; ++j) anorm += std::fabs(E(a, i, j));
  }
  // A norm that overflows reports failure before any iteration.
  if (!std::isfinite(anorm)) return false;
  // nn is the last row of the active block; t accumulates the exceptional shifts and is added back
  // to each root.
  int32_t nn = n - 1;
  double t = 0.0;
  double p = 0.0, q = 0.0, r = 0.0, s = 0.0, w = 0.0, x = 0.0, y = 0.0, z = 0.0;
  while (nn >= 0) {
    int32_t its = 0;
    int32_t l;
    do {
      for (l = nn; l >= 1; --l) {
        s = std::fabs(E(a, l - 1, l - 1)) + std::fabs(E(a, l, l));
        if (s == 0.0) s = anorm;
        // A subdiagonal entry too small to change s is set to zero, splitting the matrix at l.
        if (std::fabs(E(a, l, l - 1)) + s == s) {
          E(a, l, l - 1) = 0.0;
          break;
        }
      }
      x = E(a, nn, nn);
      if (l == nn) {  // one root found
        wr[nn] = x + t;
        wi[nn] = 0.0;
        --nn;
      } else {
        y = E(a, nn - 1, nn - 1);
        w = E(a, nn, nn - 1) * E(a, nn - 1, nn);
        if (l == nn - 1) {  // two roots found
          p = 0.5 * (y - x);
          q = p * p + w;
          z = std::sqrt(std::fabs(q));
          x += t;
          if (q >= 0.0) {
            // For a real pair, z takes the sign of p so p + z does not cancel; the second root x -
            // w/z follows from the product of the two roots' offsets, -w.
            z = p + CONSIGNO(z, p);
            wr[nn - 1] = wr[nn] = x + z;
            if (z != 0.0) wr[nn] = x - w / z;
            wi[nn - 1] = wi[nn] = 0.0;
          } else {
            wr[nn - 1] = wr[nn] = x + p;
            // A complex pair is x + p ± i·z, with wi[nn] = z and wi[nn-1] = -z.
            wi[nn - 1] = -(wi[nn] = z);
          }
          nn -= 2;
        } else {
          if (its == 30) return false;
          if (its == 10 || its == 20) {  // exceptional shift
            t += x;
            for (int32_t i = 0; i <= nn; ++i) E(a, i, i) -= x;
            s = std::fabs(E(a, nn, nn - 1)) + std::fabs(E(a, nn - 1, nn - 2));
            y = x = 0.75 * s;
            w = -0.4375 * s * s;
          }
          ++its;
          int32_t m;
          // Looks upward for two consecutive small subdiagonals so the double-shift step can start
          // at m rather than l; p, q, r become the scaled first column of the product of the two
          // shifted matrices.
          for (m = nn - 2; m >= l; --m) {
            z = E(a, m, m);
            r = x - z;
            s = y - z;
            p = (r * s - w) / E(a, m + 1, m) + E(a, m, m + 1);
            q = E(a, m + 1, m + 1) - z - r - s;
            r = E(a, m + 2, m + 1);
            s = std::fabs(p) + std::fabs(q) + std::fabs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == l) break;
            const double u = std::fabs(E(a, m, m - 1)) * (std::fabs(q) + std::fabs(r));
            const double v =
                std::fabs(p) * (std::fabs(E(a, m - 1, m - 1)) + std::fabs(z) +
                                std::fabs(E(a, m + 1, m + 1)));
            if (u + v == v) break;
          }
          // These positions hold HESSENBERG's multipliers or values from an earlier sweep that the
          // chase never overwrites; they are cleared because the chase reads them as bulge
          // entries.
          for (int32_t i = m + 2; i <= nn; ++i) {
            E(a, i, i - 2) = 0.0;
            if (i != m + 2) E(a, i, i - 3) = 0.0;
          }
          for (int32_t k = m; k <= nn - 1; ++k) {
            if (k != m) {
              p = E(a, k, k - 1);
              q = E(a, k + 1, k - 1);
              r = 0.0;
              if (k != nn - 1) r = E(a, k + 2, k - 1);
              if ((x = std::fabs(p) + std::fabs(q) + std::fabs(r)) != 0.0) {
                p /= x;
                q /= x;
                r /= x;
              }
            }
            // This builds a Householder reflector from p, q, r; s takes the sign of p so p + s
            // does not cancel.
            if ((s = CONSIGNO(std::sqrt(p * p + q * q + r * r), p)) != 0.0) {
              if (k == m) {
                // At k = m the subdiagonal entry only changes sign, and only when the step does
                // not start at l; elsewhere it becomes the reflected norm -s·x.
                if (l != m) E(a, k, k - 1) = -E(a, k, k - 1);
              } else {
                E(a, k, k - 1) = -s * x;
              }
              p += s;
              x = p / s;
              y = q / s;
              z = r / s;
              q /= p;
              r /= p;
              // Only rows k..nn and, below, rows l..min(nn, k+3) are updated, which is enough for
              // eigenvalues alone; at k = nn-1 the reflector has two components.
              for (int32_t j = k; j <= nn; ++j) {
                p = E(a, k, j) + q * E(a, k + 1, j);
                if (k != nn - 1) {
                  p += r * E(a, k + 2, j);
                  E(a, k + 2, j) -= p * z;
                }
                E(a, k + 1, j) -= p * y;
                E(a, k, j) -= p * x;
              }
              const int32_t mmin = nn < k + 3 ? nn : k + 3;
              for (int32_t i = l; i <= mmin; ++i) {
                p = x * E(a, i, k) + y * E(a, i, k + 1);
                if (k != nn - 1) {
                  p += z * E(a, i, k + 2);
                  E(a, i, k + 2) -= p * r;
                }
                E(a, i, k + 1) -= p * q;
                E(a, i, k) -= p;
              }
            }
          }
        }
      }
    } while (l < nn - 1);
  }
  return true;
}

}  // namespace

bool AUTOVALORES(int32_t n, TMATRIZ& a, double* re, double* im) {
  // Zero or negative n writes nothing and reports success.
  if (n <= 0) return true;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      // The check runs before any change, so a rejected matrix is left intact.
      if (!std::isfinite(E(a, i, j))) return false;
    }
  }
  BALANCEAR(n, a);
  HESSENBERG(n, a);
  return QR(n, a, re, im);
}

}  // namespace autovalores
