// Point evaluation of every solver must not touch the heap, nor a refused fit range: the global
// allocation functions of this test program count the calls (and bytes) made while a counter is
// armed on the calling thread.

#include <gtest/gtest.h>

#include <cmath>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "AccuracyCheck.h"
#include "Crack.h"
#include "FitMath.h"
#include "MultilayerField.h"
#include "SeriesField.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "layered/multilayer_test_model.h"

namespace no_allocation_test {
namespace {
thread_local bool gArmed = false;
thread_local long gAllocations = 0;
thread_local std::size_t gBytes = 0;

// Every form of the allocation functions goes through these two, and every form of the
// deallocation functions through std::free, so that memory checkers see matching pairs.
void* CountedAllocNoThrow(std::size_t n, std::size_t align = 0) noexcept
{
    if (gArmed) {
        ++gAllocations;
        gBytes += n;
    }
    if (n == 0) n = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(n);
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}

void* CountedAlloc(std::size_t n, std::size_t align = 0)
{
    if (void* p = CountedAllocNoThrow(n, align)) return p;
    throw std::bad_alloc();
}

/// Counts the allocations made by f on this thread.
template <class F> long AllocationsDuring(F&& f)
{
    gAllocations = 0;
    gBytes = 0;
    gArmed = true;
    f();
    gArmed = false;
    return gAllocations;
}

/// Counts the bytes allocated by f on this thread.
template <class F> std::size_t BytesDuring(F&& f)
{
    AllocationsDuring(f);
    return gBytes;
}

// A small grid through contact, surface, axis and depth, with several azimuths.
template <class Eval> void Sweep(Eval&& eval)
{
    for (int sel = 0; sel <= 26; ++sel)
        for (double r : {0.0, 2.0, 5.0, 8.0})
            for (double z : {0.0, 1.0, 4.0, 12.0})
                for (double f : {0.0, 1.0, 3.0}) eval(static_cast<std::uint8_t>(sel), r, z, f);
}
}  // namespace
}  // namespace no_allocation_test

using std::align_val_t;
using std::nothrow_t;
void* operator new(std::size_t n) { return no_allocation_test::CountedAlloc(n); }
void* operator new[](std::size_t n) { return no_allocation_test::CountedAlloc(n); }
void* operator new(std::size_t n, const nothrow_t&) noexcept { return no_allocation_test::CountedAllocNoThrow(n); }
void* operator new[](std::size_t n, const nothrow_t&) noexcept { return no_allocation_test::CountedAllocNoThrow(n); }
void* operator new(std::size_t n, align_val_t a) { return no_allocation_test::CountedAlloc(n, std::size_t(a)); }
void* operator new[](std::size_t n, align_val_t a) { return no_allocation_test::CountedAlloc(n, std::size_t(a)); }
void* operator new(std::size_t n, align_val_t a, const nothrow_t&) noexcept
{
    return no_allocation_test::CountedAllocNoThrow(n, std::size_t(a));
}
void* operator new[](std::size_t n, align_val_t a, const nothrow_t&) noexcept
{
    return no_allocation_test::CountedAllocNoThrow(n, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, align_val_t) noexcept { std::free(p); }
void operator delete(void* p, align_val_t, const nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, align_val_t, const nothrow_t&) noexcept { std::free(p); }

namespace no_allocation_test {

TEST(PointEvaluation, CounterSeesAllocations)
{
    EXPECT_EQ(AllocationsDuring([] {
                  int* volatile p = new int(1);
                  delete p;
              }),
              1);
    // The nothrow and over-aligned forms are counted and freed through the same pair.
    struct alignas(64) Wide {
        double v[8];
    };
    EXPECT_EQ(AllocationsDuring([] {
                  int* volatile a = new (std::nothrow) int[3];
                  delete[] a;
                  Wide* volatile b = new Wide;
                  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
                  delete b;
                  Wide* volatile c = new (std::nothrow) Wide[2];
                  delete[] c;
              }),
              3);
}

TEST(FitRanges, RefusedRangesAllocateNothingByTheirSize)
{
    // Ranges far outside four points: refused before anything is sized by them (only the term names
    // of the formula are built).
    const std::vector<double> x = {0, 1, 2, 3}, y = {1, 3, 5, 7};
    constexpr int kMax = std::numeric_limits<int>::max();
    FitMath::TMyDoubleArray yf;
    FitMath::TCoefficientArray ci = {1, 2};
    FitMath::TTermArray term;
    double adif = 0, mdif = 0;
    int imdif = 0, npar = 0;
    bool io = true;
    for (const auto& [ia, ie] : {std::pair{0, kMax}, std::pair{2, kMax - 1}, std::pair{5, 1 << 30}}) {
        for (bool dofit : {false, true}) {
            const std::size_t bytes =
                BytesDuring([&] { FitMath::Fit(x, y, ia, ie, 1, yf, adif, mdif, imdif, npar, ci, term, dofit, io); });
            EXPECT_LT(bytes, 4096u) << ia << ".." << ie;
            EXPECT_FALSE(io);
        }
        EXPECT_EQ(AllocationsDuring([&] { FitMath::FitArray(x, y, ia, ie, 1, yf, adif, mdif, imdif, npar, ci, io); }),
                  0);
        EXPECT_FALSE(io);
    }
}

TEST(PointEvaluation, HalfSpaceAllocatesNothing)
{
    Parameter::Paramtyp par;
    par.radius = 100;
    par.winkel = 70;
    par.Fn = 1000;
    par.Ft = 250;
    par.my = 0.25;
    for (std::uint8_t tip = 1; tip <= 4; ++tip) {
        NoLayer::SetConstantsNL(par, 200, 1140, 0.3, 0.07);
        NoLayer::GetAkNL(tip, par.Fn, par.radius);
        double v = 0;
        const long n = AllocationsDuring([&] {
            Sweep([&](std::uint8_t s, double r, double z, double f) { NoLayer::GetValueNL(tip, s, r, z, f, true, v); });
        });
        EXPECT_EQ(n, 0) << "tip " << int(tip);
    }
}

TEST(PointEvaluation, CrackAllocatesNothing)
{
    ASSERT_TRUE(Crack::SetConstantsPCrack(1.0, 0.5, 100, 300, 1140, 0.25, 0.3, 0.07, 5));
    double v = 0;
    const long n = AllocationsDuring([&] {
        Sweep([&](std::uint8_t s, double r, double z, double f) {
            Crack::GetValuePCrack(s, r, z, f, true, v);
            Crack::GetValuePCrack(s, r, -z, f, false, v);
        });
    });
    EXPECT_EQ(n, 0);
}

TEST(PointEvaluation, LayeredAllocatesNothing)
{
    // The image series: three coatings with friction, the most demanding case; then one coating at a
    // high order.
    MultilayerTest::SetUpModel({{400, 0.25, 1}, {300, 0.22, 1}, {250, 0.28, 2}, {200, 0.3, 0}}, 4, 1000, 200);
    Multilayer::SeriesContext ctx;
    double v = 0;
    long n = AllocationsDuring([&] {
        Sweep([&](std::uint8_t s, double r, double z, double f) {
            v = Multilayer::SeriesValue(Multilayer::Current(), ctx, s, r, z, f, true);
        });
    });
    EXPECT_EQ(n, 0);

    MultilayerTest::SetUpModel({{400, 0.25, 5}, {200, 0.3, 0}}, 12, 1000, 100);
    Multilayer::SeriesContext fresh;
    n = AllocationsDuring([&] {
        Sweep([&](std::uint8_t s, double r, double z, double f) {
            v = Multilayer::SeriesValue(Multilayer::Current(), fresh, s, r, z, f, false);
        });
    });
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(std::isfinite(v));
}

// The field summed in the transform domain (what a sphere's and a flat punch's coated field is): once
// a context has met the stack (its cache's table), no point allocates, near the axis or 200 contact
// radii from it, with friction or under a punch.
TEST(PointEvaluation, TransformDomainFieldAllocatesNothing)
{
    for (const int tip : {1, 2}) {
        MultilayerTest::SetUpModel({{600, 0.25, 0.05}, {300, 0.22, 1}, {200, 0.3, 0}}, 9, 1000, tip == 1 ? 300 : 0, 100, 5,
                                   Parameter::cmPressure, tip);
        Multilayer::MakeCurrent(*Multilayer::SelfChecked(Multilayer::Current()).setup);
        ASSERT_TRUE(Multilayer::Current().transform);
        Multilayer::FieldContext ctx;
        double v = 0;
        Multilayer::GetValueMulti(ctx, 13, 1, 1, 0, false, v);
        const long n = AllocationsDuring([&] {
            for (int sel = 1; sel <= 25; ++sel)
                for (double r : {0.0, 2.0, 5.0, 40.0, 1000.0})
                    for (double z : {0.0, 0.03, 1.0, 12.0}) Multilayer::GetValueMulti(ctx, std::uint8_t(sel), r, z, 0.7, true, v);
        });
        EXPECT_EQ(n, 0) << "tip " << tip;
    }
}

}  // namespace no_allocation_test
