/*
 * Times ExchangeSort on two record lists, appointments by their start and contacts by their
 * company. Sorting leaves a list in order, so each iteration builds a new one while the clock is
 * paused. The generators have fixed seeds, which gives every iteration the same input.
 */
#include "outlook/RecordLists.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Appointments in a random order over a year, with many equal starts.
void fillAppointments(TAppointmentList& list, int count)
{
    std::mt19937 rng(42);
    for (int i = 0; i < count; ++i) {
        auto a = std::make_unique<TAppointment>();
        // There are at most 365 * 48 = 17520 different starts, so 20000 appointments must repeat
        // some. Day 40 with slot 31 gives "2026-02-13,15:30:00"; the % 28 keeps the day valid in
        // every month.
        const int day = int(rng() % 365), slot = int(rng() % 48);
        a->SortKey = QStringLiteral("2026-%1-%2,%3:%4:00")
                         .arg(day / 31 + 1, 2, 10, QLatin1Char('0'))
                         .arg(day % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(slot / 2, 2, 10, QLatin1Char('0'))
                         .arg(slot % 2 * 30, 2, 10, QLatin1Char('0'));
        list.Add(std::move(a));
    }
}

void fillContacts(TContactList& list, int count)
{
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<TContact>();
        // With 5000 contacts, about ten share each of the 500 names.
        c->CompanyName = QStringLiteral("Company %1").arg(rng() % 500);
        list.Add(std::move(c));
    }
}

void sortAppointments(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TAppointmentList list;
        fillAppointments(list, int(state.range(0)));
        state.ResumeTiming();
        list.ExchangeSort(&TAppointment::SortKey);
        benchmark::DoNotOptimize(list.Item(0));
    }
}

void sortContacts(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TContactList list;
        fillContacts(list, int(state.range(0)));
        state.ResumeTiming();
        list.ExchangeSort(&TContact::CompanyName);
        benchmark::DoNotOptimize(list.Item(0));
    }
}

} // namespace

BENCHMARK(sortAppointments)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(sortContacts)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
