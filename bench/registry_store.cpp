// The settings store with large hives: 100,000 values in one key, 100,000 keys
// written in random order, and one key 10,000 levels deep (refused as damaged).
// Each is read from its text, written back, and changed once through a hive
// file (load, change one value, save with its flush to disk).
#include "base/Error.h"
#include "settings/registry/RegistryFileFormat.h"
#include "settings/registry/RegistryHive.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QByteArray kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

QByteArray manyValues(int count)
{
    QByteArray text = kHeader + "[HKEY_CURRENT_USER\\Software\\Brambleton\\Vellora]\r\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "\"Value" + QByteArray::number(i) + "\"=";
        text += i % 2 ? name + "dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n"
                      : name + "\"text number " + QByteArray::number(i) + "\"\r\n";
    }
    return text + "\r\n";
}

QByteArray manyKeys(int count)
{
    std::vector<int> order(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    QByteArray text = kHeader;
    for (const int i : order) {
        text += "[HKEY_CURRENT_USER\\Software\\Brambleton\\Profiles\\Group" + QByteArray::number(i % 100) + "\\Profile"
            + QByteArray::number(i) + "]\r\n\"Initials\"=\"p" + QByteArray::number(i) + "\"\r\n\r\n";
    }
    return text;
}

QByteArray deepKey(int depth)
{
    return kHeader + "[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(depth) + "]\r\n\"x\"=\"deep\"\r\n\r\n";
}

QByteArray caseText(const benchmark::State& state)
{
    const int n = int(state.range(1));
    switch (state.range(0)) {
    case 0:
        return manyValues(n);
    case 1:
        return manyKeys(n);
    default:
        return deepKey(n);
    }
}

void readStore(benchmark::State& state)
{
    const QByteArray text = caseText(state);
    for (auto _ : state) {
        try {
            const RegistryTree tree = parseRegistryFile(text, kRoot);
            benchmark::DoNotOptimize(tree.isEmpty());
        } catch (const Error&) {
            // The deep key: refused, as the hive then is.
        }
    }
    state.counters["bytes"] = double(text.size());
}

void writeStore(benchmark::State& state)
{
    const RegistryTree tree = parseRegistryFile(caseText(state), kRoot);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = formatRegistryFile(tree, kRoot);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
}

// One change as the program makes it: the whole hive is read, changed and saved.
void changeOneValue(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HKCU.reg"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(caseText(state)) < 0) {
            state.SkipWithError("cannot write the hive");
            return;
        }
    }
    RegistryHive hive(kRoot, path);
    int round = 0;
    for (auto _ : state) {
        hive.update([&](RegistryTree& tree) {
            tree.create(QStringLiteral("Software\\Brambleton\\Vellora"))
                .setValue(QStringLiteral("Round"), RegistryValue::fromInteger(++round));
        });
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// Values in one key (case 0) and keys in random order (case 1).
void large(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "case", "n" });
    for (const int n : { 10000, 100000 }) {
        b->Args({ 0, n });
        b->Args({ 1, n });
    }
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// Case 2: a key 10,000 levels deep, read until it is refused.
BENCHMARK(readStore)->Apply(large)->Args({ 2, 10000 });
BENCHMARK(writeStore)->Apply(large);
BENCHMARK(changeOneValue)->Apply(large);

BENCHMARK_MAIN();
