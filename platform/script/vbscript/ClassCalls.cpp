// The interpreter's side of the classes that scripts declare: New, calls of members from
// script code and from the host, and Class_Terminate when the last reference goes.

#include "platform/script/vbscript/Interpreter.h"

#include "platform/com/Dispatch.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace script::vbs {

namespace {

// Rounds of letting go of module variables at a reset: a Class_Terminate may set them again.
constexpr int ReleaseRounds = 4;

// A shared empty argument list, passed by reference to callProcedure when a parameterless getter
// runs before its result is indexed; every such call relies on it staying empty.
std::vector<ExprPtr> &noExpressions()
{
    static std::vector<ExprPtr> none;
    return none;
}

} // namespace

// Finds the class, builds the object and registers it with m_objects, gives its array variables
// their starting values, then runs Class_Initialize with the object as Me.
vb::Variant Interpreter::newInstance(NewExpr &expression)
{
    // The class found is stored on the expression, so only the first evaluation of this New
    // searches the module by lower-case name.
    if (!expression.classDecl && expression.module)
        expression.classDecl = expression.module->findClass(expression.lowerName);
    // Without a module or a matching class, the error names the class as the script spelled it.
    if (!expression.classDecl)
        raise(err::ClassNotDefined, expression.className);
    const ClassDecl &decl = *expression.classDecl;
    auto *instance = new ClassInstance(decl, m_objects);
    // The object is held by result before Class_Initialize runs, so it has a holder for the whole
    // of that call.
    vb::Variant result(static_cast<QObject *>(instance));
    for (const ClassDecl::Field &field : decl.fields) {
        if (!field.isArray)
            continue;
        // Dim a() with no bounds gets an empty array that is not marked fixed; Dim a(3, 4) gets an
        // array with upper bounds 3 and 4, marked fixed.
        if (field.upperBounds.empty()) {
            instance->field(decl.members.value(field.name->lowerName).field) = vb::Array();
            continue;
        }
        vb::Array array{std::span<const int>(field.upperBounds.data(), field.upperBounds.size())};
        array.setFixed(true);
        instance->field(decl.members.value(field.name->lowerName).field) = std::move(array);
    }
    if (decl.initialize) {
        try {
            callWithValues(*decl.initialize, {}, instance);
        } catch (...) {
            // An object that never came to be is not terminated.
            instance->setTerminated();
            throw;
        }
    }
    return result;
}

namespace {

// Private members answer only to code of the same class.
bool visible(const ClassMember &member, const ClassInstance &instance, const ClassInstance *caller)
{
    // The check compares declarations, so code in any object of the same class sees the private
    // members, not only code in this object; a null caller, as from the host, sees public members
    // only.
    return member.isPublic || (caller && &caller->decl() == &instance.decl());
}

} // namespace

// Lower-cases the name on every call and does not cache it; a null caller limits the search to
// public members.
const ClassMember *Interpreter::findMember(ClassInstance &instance, QStringView name, const Frame *caller)
{
    const auto it = instance.decl().members.constFind(name.toString().toLower());
    if (it == instance.decl().members.cend() || !visible(*it, instance, caller ? caller->instance : nullptr))
        return nullptr;
    return &*it;
}

const ClassMember &Interpreter::memberOf(ClassInstance &instance, MemberExpr &member, const Frame &caller)
{
    // The lookup is cached on the expression and keyed by the class declaration, so it repeats
    // only when this expression meets an object of a different class; a missing member is cached
    // as null too.
    if (member.cachedDecl != &instance.decl()) {
        const auto it = instance.decl().members.constFind(member.name.toLower());
        member.cachedClassMember = it == instance.decl().members.cend() ? nullptr : &*it;
        member.cachedDecl = &instance.decl();
    }
    const ClassMember *found = member.cachedClassMember;
    // Visibility is checked on every call, since the calling frame can differ while the cache is
    // shared.
    if (!found || !visible(*found, instance, caller.instance))
        raise(vb::MemberNotSupported, member.name);
    return *found;
}

vb::Variant Interpreter::readMember(ClassInstance &instance, const ClassMember &member, std::vector<ExprPtr> &args,
                                    Frame &frame)
{
    // A member with a field slot is a class variable; any other member is a procedure.
    if (member.field >= 0) {
        const vb::Variant value = instance.field(member.field);
        if (args.empty())
            return value;
        Arguments values;
        evalArguments(args, values, frame);
        return indexOrDefault(value, values, member.name);
    }
    // A Property Get wins over a method of the same name.
    Procedure *procedure = member.get ? member.get : member.method;
    if (!procedure)
        raise(vb::MemberNotSupported, member.name);
    if (procedure->params.empty() && !args.empty()) {
        // Arguments beyond the member's index what it returns: c.List(2).
        const vb::Variant value = callProcedure(*procedure, noExpressions(), frame, &instance);
        // The index arguments are evaluated only after the getter has returned.
        Arguments values;
        evalArguments(args, values, frame);
        return indexOrDefault(value, values, member.name);
    }
    // The argument expressions go to callProcedure unevaluated, and it binds them to the
    // parameters itself.
    return callProcedure(*procedure, args, frame, &instance);
}

void Interpreter::writeMember(ClassInstance &instance, const ClassMember &member, std::vector<ExprPtr> &args,
                              const vb::Variant &value, bool isSet, Frame &frame)
{
    // Fields, and properties that lack a Let or Set for this kind of assignment, take the path for
    // evaluated values; for a missing procedure that path raises MemberNotSupported.
    if (member.field >= 0 || !(isSet ? member.set : member.let)) {
        Arguments values;
        evalArguments(args, values, frame);
        writeMemberValues(instance, member, com::Arguments(values.data(), values.size()), value, isSet);
        return;
    }
    // Let hands the procedure valueOf(value), and Set hands it the object itself; it arrives as
    // the extra assigned value after the arguments.
    const vb::Variant assigned = isSet ? value : vb::valueOf(value);
    callProcedure(*(isSet ? member.set : member.let), args, frame, &instance, &assigned);
}

// Mirrors readMember for arguments that are already values, as the host gives them, and calls
// through callWithValues.
vb::Variant Interpreter::readMemberValues(ClassInstance &instance, const ClassMember &member, com::Arguments args)
{
    if (member.field >= 0) {
        const vb::Variant value = instance.field(member.field);
        if (args.empty())
            return value;
        Arguments values(args.begin(), args.end());
        return indexOrDefault(value, values, member.name);
    }
    Procedure *procedure = member.get ? member.get : member.method;
    if (!procedure)
        raise(vb::MemberNotSupported, member.name);
    if (procedure->params.empty() && !args.empty()) {
        const vb::Variant value = callWithValues(*procedure, {}, &instance);
        Arguments values(args.begin(), args.end());
        return indexOrDefault(value, values, member.name);
    }
    return callWithValues(*procedure, args, &instance);
}

void Interpreter::writeMemberValues(ClassInstance &instance, const ClassMember &member, com::Arguments args,
                                   const vb::Variant &value, bool isSet)
{
    if (member.field >= 0) {
        vb::Variant &slot = instance.field(member.field);
        // With no arguments the whole variable is replaced.
        if (args.empty()) {
            slot = isSet ? value : vb::valueOf(value);
            return;
        }
        // Each argument is converted with CLng to an index, so c.Grid(1, 2) = x writes element (1,
        // 2) of the array in the field.
        if (slot.isArray()) {
            QVarLengthArray<int, 4> indices;
            for (const vb::Variant &arg : args)
                indices.append(vb::CLng(vb::valueOf(arg)));
            slot.arrayRef().at(std::span<const int>(indices.data(), indices.size())) = isSet ? value : vb::valueOf(value);
            return;
        }
        // Otherwise the field must hold an object, and the assignment goes to its default member:
        // a value that is not an object raises TypeMismatch, and Nothing raises
        // ObjectVariableNotSet.
        const vb::Variant holder = slot;
        if (!holder.isObject())
            raise(vb::TypeMismatch, member.name);
        if (!holder.objectValue())
            raise(vb::ObjectVariableNotSet);
        com::putDefault(holder.objectValue(), args, value, isSet ? com::PutKind::Set : com::PutKind::Let);
        return;
    }
    // An assignment to a property that has only a Get raises MemberNotSupported.
    Procedure *procedure = isSet ? member.set : member.let;
    if (!procedure)
        raise(vb::MemberNotSupported, member.name);
    const vb::Variant assigned = isSet ? value : vb::valueOf(value);
    callWithValues(*procedure, args, &instance, &assigned);
}

vb::Variant Interpreter::getMember(ClassInstance &instance, QStringView name, com::Arguments args)
{
    // The host counts as an outside caller, so only public members are found.
    const ClassMember *member = findMember(instance, name, nullptr);
    if (!member)
        raise(vb::MemberNotSupported, name.toString());
    return readMemberValues(instance, *member, args);
}

void Interpreter::putMember(ClassInstance &instance, QStringView name, com::Arguments args, const vb::Variant &value,
                            com::PutKind kind)
{
    const ClassMember *member = findMember(instance, name, nullptr);
    if (!member)
        raise(vb::MemberNotSupported, name.toString());
    writeMemberValues(instance, *member, args, value, kind == com::PutKind::Set);
}

vb::Variant Interpreter::getDefault(ClassInstance &instance, com::Arguments args)
{
    // The class's Default member, if it declares one, serves calls with no member name.
    const ClassMember *member = instance.decl().defaultMember;
    if (!member)
        raise(vb::MemberNotSupported);
    return readMemberValues(instance, *member, args);
}

void Interpreter::putDefault(ClassInstance &instance, com::Arguments args, const vb::Variant &value, com::PutKind kind)
{
    const ClassMember *member = instance.decl().defaultMember;
    if (!member)
        raise(vb::MemberNotSupported);
    writeMemberValues(instance, *member, args, value, kind == com::PutKind::Set);
}

vb::Variant Interpreter::callReference(Procedure &procedure, com::Arguments args)
{
    // No instance is given, so the procedure runs with no object as Me.
    return callWithValues(procedure, args, nullptr);
}

// noexcept because it runs from a release; if the queue cannot grow, the object is deleted without
// its Class_Terminate.
void Interpreter::scheduleTerminate(ClassInstance *instance) noexcept
{
    try {
        m_pendingTerminate.push_back(instance);
    } catch (...) {
        delete instance;
    }
}

// Runs the Class_Terminate of every object whose last reference went, in that order;
// what they let go of in turn follows.
void Interpreter::drainTerminates()
{
    while (!m_pendingTerminate.empty()) {
        ClassInstance *instance = m_pendingTerminate.front();
        // The entry leaves the queue before its terminate runs, and objects freed during that
        // terminate are appended and handled in the same loop.
        m_pendingTerminate.erase(m_pendingTerminate.begin());
        runTerminate(instance);
    }
}

// Its errors are the object's own affair: they neither stop the code that let it go nor
// change that code's Err.
void Interpreter::runTerminate(ClassInstance *instance)
{
    // Marked first, so that when keep lets go at the end of this call, lastReferenceReleased
    // deletes the object rather than queuing it again; keep holds it while its own code runs.
    instance->setTerminated();
    const vb::Variant keep(static_cast<QObject *>(instance));
    // Err, the position and the code pointer are saved so the code whose release started this sees
    // them unchanged; exceptions of other types pass through without the restore.
    const qint32 number = m_err.number();
    const QString description = m_err.description();
    const QString source = m_err.source();
    const Position position = m_position;
    const QString *code = m_code;
    try {
        // Only vb::Error and ScriptException are swallowed here.
        callWithValues(*instance->decl().terminate, {}, instance);
    } catch (const vb::Error &) {
    } catch (const ScriptException &) {
    }
    m_err.setNumber(number);
    m_err.setDescription(description);
    m_err.setSource(source);
    m_position = position;
    m_code = code;
}

void Interpreter::releaseScriptObjects()
{
    try {
        // Up to ReleaseRounds passes; a pass that finds no object or array in any module variable
        // ends the loop early, since only a Class_Terminate could have stored new ones.
        for (int round = 0; round < ReleaseRounds; ++round) {
            bool released = false;
            for (const auto &module : m_env.modules()) {
                for (vb::Variant &variable : module->variables) {
                    if (variable.isObject() || variable.isArray()) {
                        // The old value is released at the end of this block, which can queue a
                        // Class_Terminate for drainTerminates below.
                        const vb::Variant old = std::exchange(variable, vb::Variant());
                        released = true;
                    }
                }
            }
            // With blocks hold objects too, so they are let go in each round.
            m_withStack.clear();
            drainTerminates();
            if (!released)
                break;
        }
    } catch (...) {
        // The engine goes either way.
    }
    // Cut off what is left: objects that hold each other, or that the host still holds.
    m_objects->interpreter = nullptr;
    // Terminates still queued are dropped, and their objects deleted without running them.
    for (ClassInstance *instance : std::exchange(m_pendingTerminate, {}))
        delete instance;
    // A snapshot with QPointer, because clearing fields can delete other instances and change the
    // set while it is walked.
    std::vector<QPointer<ClassInstance>> remaining;
    for (ClassInstance *instance : m_objects->instances)
        remaining.emplace_back(instance);
    for (const QPointer<ClassInstance> &instance : remaining) {
        if (!instance)
            continue;
        // Emptying every object's variables breaks cycles between objects; what this frees is
        // deleted directly, since the link no longer has an interpreter.
        std::vector<vb::Variant> fields = std::exchange(instance->fields(), {});
        fields.clear();
    }
    for (const QPointer<ClassInstance> &instance : remaining) {
        // Only objects with no references left are deleted; those the host still holds stay alive,
        // with no variables and no working methods.
        if (instance && instance->references() == 0)
            delete instance.data();
    }
}

} // namespace script::vbs
