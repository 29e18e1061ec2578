/*
 * Does exact arithmetic on fractions held in one canonical form: lowest terms, positive
 * denominator. Results are built through the two-part constructor, which restores that form, and
 * comparisons rely on it.
 */
#pragma once
// An exact fraction for the figures a machine's rules fix: probabilities of
// draws and expected pays. 128-bit parts, always reduced; the denominators
// of our draws (powers of 7, 8, 9, 10 and the bonus ranges) stay far below
// their limit.
#include <cstdint>
#include <numeric>
#include <string>

namespace sim {

class Rational {
public:
    using Int = __int128;

    constexpr Rational(std::int64_t n = 0) : num_(n), den_(1) {}
    // The denominator must not be 0; a negative one is allowed.
    Rational(Int n, Int d) : num_(n), den_(d) { normalise(); }

    Int num() const { return num_; }
    Int den() const { return den_; }
    double toDouble() const { return static_cast<double>(static_cast<long double>(num_) / den_); }
    std::string str() const { return toString(num_) + (den_ == 1 ? "" : "/" + toString(den_)); }

    friend Rational operator+(const Rational& a, const Rational& b) {
        // Dividing by the common factor first keeps the products small: 1/6 + 1/4 has g = 2,
        // giving (1*2 + 1*3) / (3*4) = 5/12.
        const Int g = gcd(a.den_, b.den_);
        return Rational(a.num_ * (b.den_ / g) + b.num_ * (a.den_ / g), a.den_ / g * b.den_);
    }
    friend Rational operator-(const Rational& a, const Rational& b) { return a + Rational(-b.num_, b.den_); }
    friend Rational operator*(const Rational& a, const Rational& b) {
        // Reduces crosswise before multiplying: 2/3 * 3/4 has g1 = 2 and g2 = 3, giving 1/2.
        const Int g1 = gcd(a.num_, b.den_), g2 = gcd(b.num_, a.den_);
        return Rational((a.num_ / g1) * (b.num_ / g2), (a.den_ / g2) * (b.den_ / g1));
    }
    // b must not be zero, as its numerator becomes the denominator.
    friend Rational operator/(const Rational& a, const Rational& b) { return a * Rational(b.den_, b.num_); }
    Rational& operator+=(const Rational& b) { return *this = *this + b; }
    Rational& operator-=(const Rational& b) { return *this = *this - b; }
    Rational& operator*=(const Rational& b) { return *this = *this * b; }
    friend bool operator==(const Rational& a, const Rational& b) { return a.num_ == b.num_ && a.den_ == b.den_; }
    // Cross-multiplying keeps the order because denominators are positive; both products must fit
    // in 128 bits.
    friend bool operator<(const Rational& a, const Rational& b) { return a.num_ * b.den_ < b.num_ * a.den_; }
    friend bool operator<=(const Rational& a, const Rational& b) { return !(b < a); }

    static std::string toString(Int v) {
        if (v == 0) return "0";
        const bool negative = v < 0;
        std::string s;
        while (v != 0) {
            const int digit = static_cast<int>(v % 10);
            // Remainders of a negative v are negative, so the digit is negated instead of v, whose
            // lowest value has no positive counterpart.
            s.insert(s.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
            v /= 10;
        }
        return negative ? "-" + s : s;
    }

private:
    static Int gcd(Int a, Int b) {
        if (a < 0) a = -a;
        if (b < 0) b = -b;
        while (b != 0) {
            const Int t = a % b;
            a = b;
            b = t;
        }
        // Never 0, so normalise can divide by it.
        return a == 0 ? 1 : a;
    }
    void normalise() {
        if (den_ < 0) {
            num_ = -num_;
            den_ = -den_;
        }
        const Int g = gcd(num_, den_);
        num_ /= g;
        den_ /= g;
    }

    Int num_;
    Int den_;
};

} // namespace sim
