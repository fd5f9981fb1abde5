// Point evaluation of every solver must not touch the heap: the global allocation functions of
// this test program count the calls made while a counter is armed on the calling thread.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "Crack.h"
#include "MultilayerField.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "layered/multilayer_test_model.h"

namespace {
thread_local bool gArmed = false;
thread_local long gAllocations = 0;

void* CountedAlloc(std::size_t n)
{
    if (gArmed) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

/// Counts the allocations made by f on this thread.
template <class F>
long AllocationsDuring(F&& f)
{
    gAllocations = 0;
    gArmed = true;
    f();
    gArmed = false;
    return gAllocations;
}

// A small grid through contact, surface, axis and depth, with several azimuths.
template <class Eval>
void Sweep(Eval&& eval)
{
    for (int sel = 0; sel <= 26; ++sel)
        for (double r : {0.0, 2.0, 5.0, 8.0})
            for (double z : {0.0, 1.0, 4.0, 12.0})
                for (double f : {0.0, 1.0, 3.0}) eval(static_cast<std::uint8_t>(sel), r, z, f);
}
}  // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(PointEvaluation, CounterSeesAllocations)
{
    EXPECT_EQ(AllocationsDuring([] {
                  int* volatile p = new int(1);
                  delete p;
              }),
              1);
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
    // Three coatings with friction, the most demanding case; then one coating at a high order.
    MultilayerTest::SetUpModel({{400, 0.25, 1}, {300, 0.22, 1}, {250, 0.28, 2}, {200, 0.3, 0}}, 4, 1000, 200);
    Multilayer::FieldContext ctx;
    double v = 0;
    long n = AllocationsDuring([&] {
        Sweep(
            [&](std::uint8_t s, double r, double z, double f) { Multilayer::GetValueMulti(ctx, s, r, z, f, true, v); });
    });
    EXPECT_EQ(n, 0);

    MultilayerTest::SetUpModel({{400, 0.25, 5}, {200, 0.3, 0}}, 12, 1000, 100);
    n = AllocationsDuring([&] {
        Sweep([&](std::uint8_t s, double r, double z, double f) { Multilayer::GetValueMulti(s, r, z, f, false, v); });
    });
    EXPECT_EQ(n, 0);
}
