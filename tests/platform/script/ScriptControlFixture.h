#pragma once

// What the test programs of the script control share: a case asked of both languages, and a
// control in the language of the test's parameter.

#include <gtest/gtest.h>

#include "platform/script/ScriptControl.h"
#include "platform/vb/Error.h"

namespace scripttest {

// The same behaviour asked of both languages: each case has its code in both.
struct Code
{
    const char *vbscript;
    const char *jscript;
};

class ScriptControlTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        control.setLanguage(QLatin1String(GetParam()));
        control.setTimeout(script::ScriptControl::NoTimeout);
    }

    bool isJScript() const { return QLatin1String(GetParam()) == QLatin1String("JScript"); }
    QString code(const Code &c) const { return QString::fromUtf8(isJScript() ? c.jscript : c.vbscript); }

    // Runs a member that must fail and answers the number it failed with.
    template<typename F>
    int failure(F &&f)
    {
        try {
            f();
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.number(), control.error()->number());
            return e.number();
        }
        ADD_FAILURE() << "the call did not fail";
        return 0;
    }

    script::ScriptControl control;
};

inline const Code addFunction{
    "Function Add(a, b)\r\n  Add = a + b\r\nEnd Function\r\n",
    "function Add(a, b)\r\n{\r\n  return a + b;\r\n}\r\n"};

} // namespace scripttest
