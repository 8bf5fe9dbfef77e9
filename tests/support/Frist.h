#pragma once

// The deadline of a test's wait for a state: MV_FRIST seconds, else 120 (the
// driven checks' helpers, tests/support/treiber.sh, read the same variable).
// A wait ends as soon as its state holds, so the deadline costs an idle run
// nothing; it is long enough for a loaded two-core machine and a sanitizer
// build.
#include <QTest>
#include <QtGlobal>

namespace Frist {

inline int Ms()
{
    bool ok = false;
    const int sekunden = qEnvironmentVariableIntValue("MV_FRIST", &ok);
    return (ok && sekunden > 0 ? sekunden : 120) * 1000;
}

} // namespace Frist

// Handle events until the condition holds (FRIST_VERIFY) or the two values
// are equal (FRIST_COMPARE), at most until the deadline, then check it as
// QVERIFY and QCOMPARE do. Unlike QTRY_VERIFY and QTRY_COMPARE, which on a
// failure wait twice their time again to tell how long would have done,
// these fail once the deadline has passed.
#define FRIST_VERIFY(bedingung)                                                                                        \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return bool(bedingung); }, Frist::Ms());                                         \
        QVERIFY(bedingung);                                                                                            \
    } while (false)

#define FRIST_COMPARE(ist, soll)                                                                                       \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return bool((ist) == (soll)); }, Frist::Ms());                                   \
        QCOMPARE(ist, soll);                                                                                           \
    } while (false)
