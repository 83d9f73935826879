// The host's geometry helpers and its point and vector classes, in double;
// plain arithmetic on the formulas the converter relies on. Not logged.
#include <cmath>

#include "../host/Korva.h"

template <class T>
PVector<T>::PVector(const T& x, const T& y) : x_(x), y_(y) {}
template <class T>
PVector<T>::~PVector() = default;
template <class T>
T PVector<T>::xval() const { return x_; }
template <class T>
T PVector<T>::yval() const { return y_; }

template <class T>
PCoord<T>::PCoord() : x(), y() {}
template <class T>
PCoord<T>::PCoord(const T& x0, const T& y0) : x(x0), y(y0) {}
template <class T>
PCoord<T>::PCoord(const PCoord& other) : x(other.x), y(other.y) {}
template <class T>
PCoord<T>& PCoord<T>::operator=(const PCoord& other) {
    x = other.x;
    y = other.y;
    return *this;
}
template <class T>
PCoord<T>::~PCoord() = default;
template <class T>
PVector<T> PCoord<T>::operator-(const PCoord& q) const { return PVector<T>(x - q.x, y - q.y); }
template <class T>
PCoord<T> PCoord<T>::operator+(const PVector<T>& v) const { return PCoord(x + v.xval(), y + v.yval()); }
template <class T>
T PCoord<T>::distance(const PCoord& q) const {
    const T dx = x - q.x, dy = y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}
template <class T>
void PCoord<T>::translate(T dx, T dy) {
    x += dx;
    y += dy;
}
template <class T>
T& PCoord<T>::xval() { return x; }
template <class T>
T& PCoord<T>::yval() { return y; }
template <class T>
T PCoord<T>::xval() const { return x; }
template <class T>
T PCoord<T>::yval() const { return y; }

template class HOST_API PVector<double>;
template class HOST_API PCoord<double>;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;  // the double nearest 2 pi

double cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }
}  // namespace

double atan3(double dy, double dx) {
    const double r = std::atan2(dy, dx);
    return r < 0.0 ? r + kTwoPi : r;
}

double angleRad(const PCoord<double>& a, const PCoord<double>& b, const PCoord<double>& c) {
    const double ux = a.x - b.x, uy = a.y - b.y;
    const double vx = c.x - b.x, vy = c.y - b.y;
    const double r = std::atan2(cross(ux, uy, vx, vy), ux * vx + uy * vy);
    return r == -kPi ? kPi : r;
}

int computeCentre(PCoord<double>* centre, const PCoord<double>& a, const PCoord<double>& b,
                  const PCoord<double>& c) {
    if (centre == nullptr) return 2;
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(d) < 1e-9) return 1;
    const double a2 = a.x * a.x + a.y * a.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const double c2 = c.x * c.x + c.y * c.y;
    centre->x = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
    centre->y = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
    return 0;
}

int intersect(PCoord<double>* crossing, const PCoord<double>& p, const PCoord<double>& q, const PCoord<double>& a,
              const PCoord<double>& b) {
    if (crossing == nullptr) return 2;
    const double den = cross(q.x - p.x, q.y - p.y, b.x - a.x, b.y - a.y);
    if (std::fabs(den) < 1e-12) return 1;
    const double t = cross(a.x - p.x, a.y - p.y, b.x - a.x, b.y - a.y) / den;
    crossing->x = p.x + t * (q.x - p.x);
    crossing->y = p.y + t * (q.y - p.y);
    return 0;
}

int projectPointOntoLine(PCoord<double>& result, const PCoord<double>& p, const PCoord<double>& a,
                         const PCoord<double>& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) return 1;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    result.x = a.x + t * dx;
    result.y = a.y + t * dy;
    return 0;
}

int IS_ZERO(double value, double tolerance) { return std::fabs(value) < tolerance ? 1 : 0; }

int min(int a, int b) { return a < b ? a : b; }
double min(double a, double b) { return a < b ? a : b; }
double max(double a, double b) { return a > b ? a : b; }

int StringUtils::copyString(char* dest, const char* src, int limit) {
    if (dest == nullptr || limit < 0) return -1;
    int n = 0;
    if (src != nullptr)
        for (; n < limit && src[n] != '\0'; ++n) dest[n] = src[n];
    dest[n] = '\0';
    return n;
}
