#pragma once

#include <memory>

#include "platform/script/Engine.h"
#include "platform/script/ScriptGlobal.h"

namespace script::vbs {

class Environment;
class Interpreter;

// VBScript behind the Script Control: compiles each added text once (names bound to
// slots, constants folded) and runs the tree with VBScript's semantics.
class DRC_SCRIPT_EXPORT VBScriptEngine : public script::Engine
{
public:
    VBScriptEngine();
    ~VBScriptEngine() override;

    QString language() const override;
    void reset() override;
    void addObject(const QString &name, QObject *object, bool addMembers) override;
    void addModule(const QString &module) override;
    void addCode(const QString &module, const QString &code) override;
    vb::Variant run(const QString &module, const QString &procedure, QList<vb::Variant> &args) override;
    QList<ProcedureInfo> procedures(const QString &module) const override;
    void setTimeout(int milliseconds) override;
    void setCancelHook(std::function<bool()> hook) override;
    void setMemoryLimit(qint64 bytes) override;

private:
    std::unique_ptr<Environment> m_environment;
    std::unique_ptr<Interpreter> m_interpreter;
    int m_running = 0;
};

} // namespace script::vbs
