/*
 * Turns a parsed text into something the interpreter can run. It resolves each name to a constant,
 * a procedure slot, a class field or member, a module symbol or whatever the environment binds,
 * and it folds constant expressions into values. A Compiler works in two passes. First it collects
 * the names the text declares (procedures, classes, top-level Dim and Const, then ReDim names)
 * into m_pending. Then it walks classes, procedures and top-level statements and binds every
 * NameExpr. New module names wait in m_pending until commit, the last step, so an earlier compile
 * error leaves the module's symbols and procedure list as they were, though storage already
 * appended to the module stays.
 */
#include "platform/script/vbscript/Compiler.h"

#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Operators.h"

#include <algorithm>
#include <utility>

namespace script::vbs {

namespace {

// Name tables for one procedure body while it is compiled. locals and implicitLocals map
// lower-cased names to slot numbers below slotCount, and constants hold folded values. A null
// Scope pointer stands for top-level code, where names go to the module instead.
struct Scope
{
    // The procedure being compiled; bindName and declareLocals compare names against its lowerName
    // to find the function result.
    Procedure *procedure = nullptr;
    // When non-null, Me, fields and class members are visible unqualified in the body.
    ClassDecl *classDecl = nullptr;   // of a method
    // Parameters, Dim names and ReDim-declared arrays, each with its own slot; a second Dim of the
    // same name fails.
    QHash<QString, int> locals;
    // Names used without declaration inside a procedure; bindName gives each a slot the first time
    // it meets it and reuses that slot after. compileProcedure merges them into slotNames at the
    // end.
    QHash<QString, int> implicitLocals;
    QHash<QString, vb::Variant> constants;
    // Next free slot. Parameters take 0 to n-1 and the result takes n, so with two parameters the
    // first Dim gets slot 3.
    int slotCount = 0;
    // With this set, bindName never raises slotCount.
    bool fixedSlots = false;   // a running procedure's: names it lacks go to the module
};

// One compilation of one Program into one Module. m_pending and m_redims carry state from the
// declaration passes to the binding passes and to commit, so an instance serves a single compile
// or compileFragment call.
class Compiler
{
public:
    // Holds references only; the environment, module and program must outlive the Compiler.
    Compiler(Environment &environment, Module &module, Program &program)
        : m_env(environment), m_module(module), m_program(program)
    {
    }

    void compile();
    void compileFragment(Procedure *procedure, Expr *expression);

private:
    // Every compile error leaves through here as a thrown error carrying the text's code and
    // position. Because commit has not run when it throws, no symbol of this text reaches the
    // module.
    [[noreturn]] void fail(int number, int line, int column, const QString &description = QString()) const
    {
        throwCompileError(number, m_program.code, line, column, description);
    }

    void declareProcedures();
    void declareClasses();
    void compileClass(ClassDecl &decl);
    void compileProcedure(Procedure &procedure, ClassDecl *owner);
    void commit();
    void declareModuleLevel(Block &block);
    void declareLocals(Block &block, Scope &scope);
    void declareModuleVariable(NameExpr &name);
    bool declaresArray(const NameExpr &name) const;
    void declareReDims(Scope *scope);
    void declareConstant(ConstStmt::Item &item, Scope *scope);
    void compileBlock(Block &block, Scope *scope);
    void compileStatement(Stmt &statement, Scope *scope);
    void compileExpression(Expr *expression, Scope *scope);
    void bindName(NameExpr &name, Scope *scope, bool calledWithArguments);
    bool fold(const Expr *expression, Scope *scope, vb::Variant &value);
    bool isLiteral(const Expr *expression) const;

    Environment &m_env;
    Module &m_module;
    Program &m_program;
    // Consulted before the environment in every lookup, so this text's own declarations take
    // precedence there.
    QHash<QString, Symbol> m_pending;   // names this text adds to its module
    // Filled by declareModuleLevel and declareLocals and emptied by declareReDims. That pass must
    // follow them so a Dim anywhere in the same body is known before any ReDim is judged.
    std::vector<NameExpr *> m_redims;   // ReDim's names, declared after the Dims
    // Count of enclosing With blocks while statements are compiled; a member access with no object
    // is accepted only when it is above zero.
    int m_withDepth = 0;
};

// The declaration passes run before any body is bound, so a procedure, class or top-level Dim can
// be used above the place it is written. declareProcedures runs before declareClasses, so a class
// named like a procedure of the same text fails through the m_pending check.
void Compiler::compile()
{
    declareProcedures();
    declareClasses();
    declareModuleLevel(m_program.statements);
    // After the Dims and Consts, so a ReDim of a name declared anywhere at top level adds nothing.
    declareReDims(nullptr);

    for (auto &decl : m_program.classes)
        compileClass(*decl);
    for (auto &procedure : m_program.procedures)
        compileProcedure(*procedure, nullptr);
    // Top-level statements are bound last with a null scope, so their names resolve against
    // m_pending and the environment.
    compileBlock(m_program.statements, nullptr);
    // Only reached when nothing above threw.
    commit();
}

// What Execute and Eval run: top-level code seen from inside the running procedure (or
// at module level when `procedure` is null). A fragment keeps the slots the procedure
// has; names it lacks become module variables.
void Compiler::compileFragment(Procedure *procedure, Expr *expression)
{
    // The fragment's own procedures and classes are declared and compiled exactly as in compile,
    // with no enclosing scope.
    declareProcedures();
    declareClasses();
    for (auto &decl : m_program.classes)
        compileClass(*decl);
    for (auto &p : m_program.procedures)
        compileProcedure(*p, nullptr);
    Scope scope;
    Scope *inner = nullptr;
    if (procedure) {
        scope.procedure = procedure;
        scope.classDecl = procedure->owner;
        // Starting from the procedure's saved slotNames and constants lets the fragment read and
        // write the same slots and see the same constants as the running procedure.
        scope.locals = procedure->slotNames;
        scope.constants = procedure->constants;
        if (procedure->owner) {
            // A class constant is added only where the procedure has no constant of that name, so
            // the procedure's own value wins.
            for (auto it = procedure->owner->constantValues.cbegin(); it != procedure->owner->constantValues.cend(); ++it) {
                if (!scope.constants.contains(it.key()))
                    scope.constants.insert(it.key(), it.value());
            }
        }
        // fixedSlots stops bindName from adding implicit locals; an unknown name becomes a module
        // variable instead.
        scope.slotCount = procedure->slotCount;
        scope.fixedSlots = true;
        inner = &scope;
    }
    // declareModuleLevel never looks at a scope, so a Dim in the fragment declares a module
    // variable. Inside a procedure, bindName still finds a local of the same name first.
    declareModuleLevel(m_program.statements);
    declareReDims(nullptr);
    // For Eval only the expression is bound; the text's statements are not compiled.
    if (expression)
        compileExpression(expression, inner);
    else
        compileBlock(m_program.statements, inner);
    commit();
}

// Lays out a procedure's slots and binds its body. Example: Function f(a, b) with Dim x gives a=0,
// b=1, result=2, x=3 and slotCount 4. ReDim arrays and then implicitly used names take the slots
// after that.
void Compiler::compileProcedure(Procedure &procedure, ClassDecl *owner)
{
    Scope scope;
    scope.procedure = &procedure;
    scope.classDecl = owner;
    // Class constants seed the scope so the body can fold and bind them; a local Const of the same
    // name then fails in declareConstant.
    if (owner)
        scope.constants = owner->constantValues;
    for (const Parameter &param : procedure.params)
        scope.locals.insert(param.name.toLower(), scope.slotCount++);
    // Every procedure reserves a result slot right after its parameters, Subs included.
    procedure.resultSlot = scope.slotCount++;
    // Dims first, then ReDims, then the body. A ReDim only gets a slot when no parameter, Dim or
    // member has the name, and the body can only be bound once all declared slots exist.
    declareLocals(procedure.body, scope);
    declareReDims(&scope);
    compileBlock(procedure.body, &scope);
    // Stored after compileBlock, since binding may add implicit locals.
    procedure.slotCount = scope.slotCount;
    procedure.module = &m_module;
    procedure.code = &m_program.code;
    // Declared and implicit locals together are what a later fragment compiled inside this
    // procedure starts from.
    procedure.slotNames = scope.locals;
    for (auto it = scope.implicitLocals.cbegin(); it != scope.implicitLocals.cend(); ++it)
        procedure.slotNames.insert(it.key(), it.value());
    // Includes local Consts declared while the body was bound, for the same reason.
    procedure.constants = scope.constants;
}

// From here on nothing fails.
void Compiler::commit()
{
    // Symbols go in first. Each procedure's entry pointer is shared with every name bound to that
    // symbol, so writing the new body into it redirects code that was bound to the old procedure.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_module.symbols.insert(it.key(), it.value());
    for (auto &procedure : m_program.procedures) {
        // declareProcedures put every procedure of the text into m_pending. entry is therefore
        // either a fresh null entry or the one the existing symbol of that name holds.
        Procedure **entry = m_pending.value(procedure->lowerName).procedure;
        Procedure *old = *entry;
        *entry = procedure.get();
        // A redefinition takes the old procedure's place in the module's list, and a first
        // definition is appended. old is null on a first definition, and the check on old keeps
        // that case out of the replacement branch.
        const auto listed = std::find(m_module.procedures.begin(), m_module.procedures.end(), old);
        if (old && listed != m_module.procedures.end())
            *listed = procedure.get();
        else
            m_module.procedures.push_back(procedure.get());
    }
}

// A procedure may replace a module procedure of the same name but no other kind of symbol. Reusing
// the existing symbol's entry pointer is what lets commit redirect earlier callers.
void Compiler::declareProcedures()
{
    for (auto &procedure : m_program.procedures) {
        const Symbol *existing = m_module.find(procedure->lowerName);
        if (existing && existing->kind != Symbol::Procedure)
            fail(err::NameRedefined, procedure->line, procedure->column);
        Symbol symbol;
        symbol.kind = Symbol::Procedure;
        if (existing) {
            symbol.procedure = existing->procedure;
        } else {
            // The null entry is created before commit; if compilation fails afterwards, it stays
            // as unused storage.
            m_module.procedureEntries.push_back(nullptr);
            symbol.procedure = &m_module.procedureEntries.back();
        }
        m_pending.insert(procedure->lowerName, symbol);
    }
}

// A class name must be new to both this text and the module, so, unlike a procedure, a class can
// never be redefined.
void Compiler::declareClasses()
{
    for (auto &decl : m_program.classes) {
        if (m_pending.contains(decl->lowerName) || m_module.find(decl->lowerName))
            fail(err::NameRedefined, decl->line, decl->column);
        Symbol symbol;
        symbol.kind = Symbol::Class;
        symbol.classDecl = decl.get();
        m_pending.insert(decl->lowerName, symbol);
    }
}

// The member table of a class, then its procedures, which see the members unqualified.
void Compiler::compileClass(ClassDecl &decl)
{
    decl.module = &m_module;
    decl.code = &m_program.code;
    // Constants come first so field names can be checked against them, and so method bodies see
    // them through compileProcedure's scope. Each value is folded with no scope, so it can use
    // only literals and names known at module level.
    for (auto &constants : decl.constants) {
        for (auto &item : constants->items) {
            vb::Variant value;
            if (!fold(item.value.get(), nullptr, value))
                fail(err::ExpectedLiteral, item.value->line, item.value->column);
            if (decl.constantValues.contains(item.name->lowerName))
                fail(err::NameRedefined, item.name->line, item.name->column);
            decl.constantValues.insert(item.name->lowerName, value);
        }
    }
    for (auto &field : decl.fields) {
        NameExpr &name = *field.name;
        if (decl.members.contains(name.lowerName) || decl.constantValues.contains(name.lowerName))
            fail(err::NameRedefined, name.line, name.column);
        ClassMember member;
        member.name = name.name;
        member.isPublic = field.isPublic;
        // Fields are numbered 0, 1, 2 in declaration order, and fieldCount ends as the number of
        // fields.
        member.field = decl.fieldCount++;
        decl.members.insert(name.lowerName, member);
        // Each bound must fold to a value that CLng accepts. Example: a(2+3) stores 5, while a
        // bound naming a variable, or one that CLng rejects, fails with ExpectedInteger.
        for (auto &bound : field.bounds) {
            vb::Variant value;
            if (!fold(bound.get(), nullptr, value))
                fail(err::ExpectedInteger, bound->line, bound->column);
            try {
                field.upperBounds.push_back(vb::CLng(value));
            } catch (const vb::Error &) {
                fail(err::ExpectedInteger, bound->line, bound->column);
            }
        }
    }
    for (auto &method : decl.methods) {
        Procedure &procedure = *method;
        // A procedure reuses the member that an earlier same-named procedure made, so the Get, Let
        // and Set of one name share one member record.
        auto it = decl.members.find(procedure.lowerName);
        if (it == decl.members.end()) {
            ClassMember member;
            member.name = procedure.name;
            member.isPublic = procedure.isPublic;
            it = decl.members.insert(procedure.lowerName, member);
        }
        ClassMember &member = *it;
        Procedure **place = nullptr;
        switch (procedure.kind) {
        case ProcedureKind::Sub:
        case ProcedureKind::Function: place = &member.method; break;
        case ProcedureKind::PropertyGet: place = &member.get; break;
        case ProcedureKind::PropertyLet: place = &member.let; break;
        case ProcedureKind::PropertySet: place = &member.set; break;
        }
        const bool isProperty = place != &member.method;
        // A name may carry one field, one Sub or Function, or at most one each of Get, Let and
        // Set. Mixing a method with a property, repeating a kind, or reusing a field name fails.
        if (member.field >= 0 || *place || (isProperty && member.method) || (!isProperty && (member.get || member.let || member.set)))
            fail(err::NameRedefined, procedure.line, procedure.column);
        *place = &procedure;
        // One public accessor makes the whole member public.
        if (procedure.isPublic)
            member.isPublic = true;
        // Several accessors of one member may be marked Default; a Default on a second member
        // fails.
        if (procedure.isDefault) {
            if (decl.defaultMember && decl.defaultMember != &member)
                fail(err::MultipleDefaults, procedure.line, procedure.column);
            decl.defaultMember = &member;
        }
        // Class_Initialize and Class_Terminate count only as Subs; a Function of that name stays
        // an ordinary method.
        if (procedure.lowerName == QLatin1String("class_initialize") && procedure.kind == ProcedureKind::Sub)
            decl.initialize = &procedure;
        if (procedure.lowerName == QLatin1String("class_terminate") && procedure.kind == ProcedureKind::Sub)
            decl.terminate = &procedure;
    }
    // A Let or Set takes the Get's arguments and the value.
    for (const ClassMember &member : std::as_const(decl.members)) {
        // size_t(-1) marks a property without Get, whose Let and Set are then not checked.
        // Example: Get Item(i) has one argument, so Let Item(i, v) must have two.
        const std::size_t arguments = member.get ? member.get->params.size() : std::size_t(-1);
        for (const Procedure *put : {member.let, member.set}) {
            if (put && arguments != std::size_t(-1) && put->params.size() != arguments + 1)
                fail(err::InconsistentPropertyArguments, put->line, put->column);
        }
    }
    // Methods are bound only after the member table is complete, so a method can call a member
    // declared below it unqualified.
    for (auto &method : decl.methods)
        compileProcedure(*method, &decl);
}

// A name already in m_pending fails even when it is a variable, so Dim x twice in one text fails.
// A Dim of a variable an earlier text declared reuses that storage rather than adding new.
void Compiler::declareModuleVariable(NameExpr &name)
{
    if (m_pending.contains(name.lowerName))
        fail(err::NameRedefined, name.line, name.column);
    const Symbol *existing = m_module.find(name.lowerName);
    if (existing) {
        if (existing->kind != Symbol::Variable)
            fail(err::NameRedefined, name.line, name.column);
        m_pending.insert(name.lowerName, *existing);
        return;
    }
    // Storage is appended now, before commit, and the pending symbol points at it.
    m_module.variables.emplace_back();
    Symbol symbol;
    symbol.kind = Symbol::Variable;
    symbol.variable = &m_module.variables.back();
    m_pending.insert(name.lowerName, symbol);
}

// The value is folded at compile time and must be constant. Inside a procedure it only joins the
// scope's constants. At top level it is stored in a module variable cell marked Constant, and
// bindName copies the value into each use.
void Compiler::declareConstant(ConstStmt::Item &item, Scope *scope)
{
    vb::Variant value;
    if (!fold(item.value.get(), scope, value))
        fail(err::ExpectedLiteral, item.value->line, item.value->column);
    NameExpr &name = *item.name;
    // A local Const after a Dim or Const of the same name fails; one sharing a module name is
    // allowed.
    if (scope) {
        if (scope->locals.contains(name.lowerName) || scope->constants.contains(name.lowerName))
            fail(err::NameRedefined, name.line, name.column);
        scope->constants.insert(name.lowerName, value);
        return;
    }
    if (m_pending.contains(name.lowerName))
        fail(err::NameRedefined, name.line, name.column);
    const Symbol *existing = m_module.find(name.lowerName);
    // Redefining an existing module constant is allowed and gets a new cell; any other existing
    // kind of symbol fails.
    if (existing && existing->kind != Symbol::Constant)
        fail(err::NameRedefined, name.line, name.column);
    m_module.variables.push_back(value);
    Symbol symbol;
    symbol.kind = Symbol::Constant;
    symbol.variable = &m_module.variables.back();
    m_pending.insert(name.lowerName, symbol);
}

// ReDim declares an array where nothing is known by its name yet. Only Option Explicit
// needs this: without it the name becomes a variable anyway, and is looked up again when
// it runs, so that it still finds a module variable that a later text declares.
bool Compiler::declaresArray(const NameExpr &name) const
{
    if (!m_program.optionExplicit || m_pending.contains(name.lowerName))
        return false;
    // A probe copy is bound so the real NameExpr keeps no binding from this check. Example: under
    // Option Explicit, ReDim a(3) with a unknown to this text and the environment declares a.
    NameExpr probe(name.line, name.column, name.name);
    return !m_env.bind(probe, &m_module);
}

void Compiler::declareReDims(Scope *scope)
{
    // std::exchange empties m_redims while it is read, so each collected name is considered once
    // and the list starts empty for the next body.
    for (NameExpr *name : std::exchange(m_redims, {})) {
        if (scope) {
            const bool isMember = scope->classDecl && scope->classDecl->members.contains(name->lowerName);
            // In a procedure the array becomes a new local slot only when the name is not a local,
            // not the procedure's own name and not a class member.
            if (!scope->locals.contains(name->lowerName) && name->lowerName != scope->procedure->lowerName && !isMember
                && declaresArray(*name))
                scope->locals.insert(name->lowerName, scope->slotCount++);
        } else if (declaresArray(*name)) {
            declareModuleVariable(*name);
        }
    }
}

// Top-level Dim and Const declare module-level names wherever they stand in the
// top-level code, before any of it runs.
void Compiler::declareModuleLevel(Block &block)
{
    // Only Dim, ReDim and Const are collected. The walk enters If, Select, loop and With bodies;
    // procedure bodies are declared separately by compileProcedure.
    for (auto &statement : block) {
        switch (statement->kind) {
        case StmtKind::Dim:
            for (auto &variable : static_cast<DimStmt &>(*statement).variables)
                declareModuleVariable(*variable.name);
            break;
        case StmtKind::ReDim:
            for (auto &item : static_cast<ReDimStmt &>(*statement).items)
                m_redims.push_back(item.name.get());
            break;
        case StmtKind::Const:
            for (auto &item : static_cast<ConstStmt &>(*statement).items)
                declareConstant(item, nullptr);
            break;
        case StmtKind::If: {
            auto &s = static_cast<IfStmt &>(*statement);
            for (auto &branch : s.branches)
                declareModuleLevel(branch.body);
            declareModuleLevel(s.elseBody);
            break;
        }
        case StmtKind::Select: {
            auto &s = static_cast<SelectStmt &>(*statement);
            for (auto &clause : s.clauses)
                declareModuleLevel(clause.body);
            declareModuleLevel(s.elseBody);
            break;
        }
        case StmtKind::For: declareModuleLevel(static_cast<ForStmt &>(*statement).body); break;
        case StmtKind::ForEach: declareModuleLevel(static_cast<ForEachStmt &>(*statement).body); break;
        case StmtKind::Do: declareModuleLevel(static_cast<DoStmt &>(*statement).body); break;
        case StmtKind::With: declareModuleLevel(static_cast<WithStmt &>(*statement).body); break;
        default: break;
        }
    }
}

// Does for a procedure body what declareModuleLevel does at top level, giving each Dim the next
// slot. Const is left to compileStatement, so a local Const is known only from its own line
// onward.
void Compiler::declareLocals(Block &block, Scope &scope)
{
    for (auto &statement : block) {
        switch (statement->kind) {
        case StmtKind::Dim:
            for (auto &variable : static_cast<DimStmt &>(*statement).variables) {
                NameExpr &name = *variable.name;
                // A Dim may not reuse a parameter, an earlier Dim, or the procedure's own name,
                // whose slot holds the result.
                if (scope.locals.contains(name.lowerName) || name.lowerName == scope.procedure->lowerName)
                    fail(err::NameRedefined, name.line, name.column);
                scope.locals.insert(name.lowerName, scope.slotCount++);
            }
            break;
        case StmtKind::ReDim:
            for (auto &item : static_cast<ReDimStmt &>(*statement).items)
                m_redims.push_back(item.name.get());
            break;
        case StmtKind::If: {
            auto &s = static_cast<IfStmt &>(*statement);
            for (auto &branch : s.branches)
                declareLocals(branch.body, scope);
            declareLocals(s.elseBody, scope);
            break;
        }
        case StmtKind::Select: {
            auto &s = static_cast<SelectStmt &>(*statement);
            for (auto &clause : s.clauses)
                declareLocals(clause.body, scope);
            declareLocals(s.elseBody, scope);
            break;
        }
        case StmtKind::For: declareLocals(static_cast<ForStmt &>(*statement).body, scope); break;
        case StmtKind::ForEach: declareLocals(static_cast<ForEachStmt &>(*statement).body, scope); break;
        case StmtKind::Do: declareLocals(static_cast<DoStmt &>(*statement).body, scope); break;
        case StmtKind::With: declareLocals(static_cast<WithStmt &>(*statement).body, scope); break;
        default: break;
        }
    }
}

// Lookup order: scope constants, locals, the function's own name as its result, Me and class
// members, then this text's pending module names, then the environment. Anything still unknown is
// handled at the end. module and optionExplicit are recorded on every name first, whatever it
// binds to.
void Compiler::bindName(NameExpr &name, Scope *scope, bool calledWithArguments)
{
    name.module = &m_module;
    name.optionExplicit = m_program.optionExplicit;
    if (scope) {
        if (const auto it = scope->constants.constFind(name.lowerName); it != scope->constants.cend()) {
            name.binding = Binding::Constant;
            name.constant = *it;
            name.readOnly = true;
            return;
        }
        if (const auto it = scope->locals.constFind(name.lowerName); it != scope->locals.cend()) {
            name.binding = Binding::Local;
            name.slot = *it;
            return;
        }
        // Inside Function f, a bare f means the result slot. f(1) falls through and binds to the
        // procedure symbol instead.
        if (scope->procedure->isFunction && name.lowerName == scope->procedure->lowerName && !calledWithArguments) {
            name.binding = Binding::FunctionResult;
            name.slot = scope->procedure->resultSlot;
            return;
        }
        if (ClassDecl *decl = scope->classDecl) {
            if (name.lowerName == QLatin1String("me")) {
                name.binding = Binding::Me;
                name.readOnly = true;
                return;
            }
            if (const auto it = decl->members.constFind(name.lowerName); it != decl->members.cend()) {
                // A field binds straight to its index; a method or property binds to its member
                // record.
                if (it->field >= 0) {
                    name.binding = Binding::Field;
                    name.slot = it->field;
                } else {
                    name.binding = Binding::ClassMember;
                    name.classMember = &*it;
                }
                return;
            }
        }
    }
    if (const auto it = m_pending.constFind(name.lowerName); it != m_pending.cend()) {
        switch (it->kind) {
        case Symbol::Variable:
            name.binding = Binding::Variable;
            name.variable = it->variable;
            return;
        case Symbol::Constant:
            name.binding = Binding::Constant;
            name.constant = *it->variable;
            name.readOnly = true;
            return;
        case Symbol::Procedure:
            name.binding = Binding::Procedure;
            name.procedure = it->procedure;
            return;
        // A class name binds to no value here and falls through to the environment.
        case Symbol::Class:
            break;
        }
    }
    if (m_env.bind(name, &m_module))
        return;

    // Unknown for now: a later text may still define it. Inside a procedure it falls back
    // to a local variable of its own; at top level it becomes a module variable.
    name.binding = Binding::Unresolved;
    // Inside a running procedure the slot count is fixed, so the name becomes a module variable
    // instead.
    if (scope && scope->fixedSlots) {
        declareModuleVariable(name);
        name.binding = Binding::Variable;
        name.variable = m_pending.value(name.lowerName).variable;
    } else if (scope) {
        auto it = scope->implicitLocals.constFind(name.lowerName);
        if (it == scope->implicitLocals.cend())
            it = scope->implicitLocals.insert(name.lowerName, scope->slotCount++);
        name.slot = *it;
    } else if (!m_program.optionExplicit) {
        declareModuleVariable(name);
        name.binding = Binding::Variable;
        name.variable = m_pending.value(name.lowerName).variable;
    }
}

// A Name counts as a literal only once bindName has bound it as a constant, so this must run after
// the operands are compiled.
bool Compiler::isLiteral(const Expr *expression) const
{
    if (expression->kind == ExprKind::Literal)
        return true;
    return expression->kind == ExprKind::Name && static_cast<const NameExpr *>(expression)->binding == Binding::Constant;
}

// Evaluates a constant expression at compile time. It returns false for anything not built from
// literals, constants, parentheses, and unary and binary operators. An operator that throws, such
// as a division by zero, also gives false, which callers turn into ExpectedLiteral or
// ExpectedInteger.
bool Compiler::fold(const Expr *expression, Scope *scope, vb::Variant &value)
{
    try {
        switch (expression->kind) {
        case ExprKind::Literal:
            value = static_cast<const LiteralExpr *>(expression)->value;
            return true;
        case ExprKind::Paren:
            return fold(static_cast<const ParenExpr *>(expression)->inner.get(), scope, value);
        case ExprKind::Name: {
            // Folding binds the name as a side effect, using the scope given.
            auto &name = const_cast<NameExpr &>(static_cast<const NameExpr &>(*expression));
            bindName(name, scope, false);
            if (name.binding != Binding::Constant)
                return false;
            value = name.constant;
            return true;
        }
        case ExprKind::Unary: {
            auto *unary = static_cast<const UnaryExpr *>(expression);
            vb::Variant operand;
            if (!fold(unary->operand.get(), scope, operand))
                return false;
            // Any unary operator other than Negate and Not passes its operand through unchanged.
            value = unary->op == UnaryOp::Negate ? vb::negate(operand)
                  : unary->op == UnaryOp::Not ? vb::logicalNot(operand) : operand;
            return true;
        }
        case ExprKind::Binary: {
            auto *binary = static_cast<const BinaryExpr *>(expression);
            vb::Variant left, right;
            if (!fold(binary->left.get(), scope, left) || !fold(binary->right.get(), scope, right))
                return false;
            // Both operands folded, so both count as literals in comparisons, matching the flags
            // compileExpression records for constant operands.
            const int flags = vb::LeftIsLiteral | vb::RightIsLiteral;
            switch (binary->op) {
            case BinaryOp::Power: value = vb::power(left, right); return true;
            case BinaryOp::Multiply: value = vb::multiply(left, right); return true;
            case BinaryOp::Divide: value = vb::divide(left, right); return true;
            case BinaryOp::IntDivide: value = vb::intDivide(left, right); return true;
            case BinaryOp::Mod: value = vb::modulo(left, right); return true;
            case BinaryOp::Add: value = vb::add(left, right); return true;
            case BinaryOp::Subtract: value = vb::subtract(left, right); return true;
            case BinaryOp::Concat: value = vb::concat(left, right); return true;
            case BinaryOp::Equal: value = vb::equal(left, right, flags); return true;
            case BinaryOp::NotEqual: value = vb::notEqual(left, right, flags); return true;
            case BinaryOp::Less: value = vb::less(left, right, flags); return true;
            case BinaryOp::Greater: value = vb::greater(left, right, flags); return true;
            case BinaryOp::LessEqual: value = vb::lessEqual(left, right, flags); return true;
            case BinaryOp::GreaterEqual: value = vb::greaterEqual(left, right, flags); return true;
            case BinaryOp::And: value = vb::logicalAnd(left, right); return true;
            case BinaryOp::Or: value = vb::logicalOr(left, right); return true;
            case BinaryOp::Xor: value = vb::logicalXor(left, right); return true;
            case BinaryOp::Eqv: value = vb::logicalEqv(left, right); return true;
            case BinaryOp::Imp: value = vb::logicalImp(left, right); return true;
            // Is compares object references, and no constant holds one.
            case BinaryOp::Is: return false;
            }
            return false;
        }
        default:
            return false;
        }
    } catch (const vb::Error &) {
        return false;
    }
}

void Compiler::compileBlock(Block &block, Scope *scope)
{
    for (auto &statement : block)
        compileStatement(*statement, scope);
}

// Binds every name and expression a statement holds, recursing into nested blocks with the same
// scope, and checks the rules that need bound names.
void Compiler::compileStatement(Stmt &statement, Scope *scope)
{
    switch (statement.kind) {
    case StmtKind::Assign: {
        auto &s = static_cast<AssignStmt &>(statement);
        compileExpression(s.target.get(), scope);
        compileExpression(s.value.get(), scope);
        // Checked after binding, since only then is it known whether the target is a constant, a
        // built-in or an intrinsic. Example: with Const k = 1, the statement k = 2 fails with
        // IllegalAssignment.
        if (s.target->kind == ExprKind::Name) {
            const auto &name = static_cast<const NameExpr &>(*s.target);
            if (name.binding == Binding::Constant || name.binding == Binding::Builtin || name.binding == Binding::Intrinsic)
                fail(vb::IllegalAssignment, name.line, name.column,
                     errorDescription(vb::IllegalAssignment) + QStringLiteral(": '") + name.name + QLatin1Char('\''));
        }
        break;
    }
    case StmtKind::Call:
        compileExpression(static_cast<CallStmt &>(statement).call.get(), scope);
        break;
    case StmtKind::If: {
        auto &s = static_cast<IfStmt &>(statement);
        for (auto &branch : s.branches) {
            compileExpression(branch.condition.get(), scope);
            compileBlock(branch.body, scope);
        }
        compileBlock(s.elseBody, scope);
        break;
    }
    case StmtKind::Select: {
        auto &s = static_cast<SelectStmt &>(statement);
        compileExpression(s.subject.get(), scope);
        for (auto &clause : s.clauses) {
            for (CaseTest &test : clause.tests) {
                compileExpression(test.value.get(), scope);
                compileExpression(test.upper.get(), scope);
            }
            compileBlock(clause.body, scope);
        }
        compileBlock(s.elseBody, scope);
        break;
    }
    case StmtKind::For: {
        auto &s = static_cast<ForStmt &>(statement);
        compileExpression(s.variable.get(), scope);
        compileExpression(s.from.get(), scope);
        compileExpression(s.to.get(), scope);
        compileExpression(s.step.get(), scope);
        compileBlock(s.body, scope);
        break;
    }
    case StmtKind::ForEach: {
        auto &s = static_cast<ForEachStmt &>(statement);
        compileExpression(s.variable.get(), scope);
        compileExpression(s.collection.get(), scope);
        compileBlock(s.body, scope);
        break;
    }
    case StmtKind::Do: {
        auto &s = static_cast<DoStmt &>(statement);
        compileExpression(s.condition.get(), scope);
        compileBlock(s.body, scope);
        break;
    }
    case StmtKind::With: {
        auto &s = static_cast<WithStmt &>(statement);
        compileExpression(s.object.get(), scope);
        // Only whether a With encloses the code is checked, so a depth is enough.
        ++m_withDepth;
        compileBlock(s.body, scope);
        --m_withDepth;
        break;
    }
    case StmtKind::Dim:
        for (auto &variable : static_cast<DimStmt &>(statement).variables) {
            // Dim names were declared in the earlier pass; here they are bound like any other
            // name, and their bounds are bound, not folded.
            bindName(*variable.name, scope, false);
            for (auto &bound : variable.bounds)
                compileExpression(bound.get(), scope);
        }
        break;
    case StmtKind::ReDim:
        for (auto &item : static_cast<ReDimStmt &>(statement).items) {
            // The name binds to whatever declareReDims or the earlier passes left, or falls back
            // to bindName's handling of unknown names.
            bindName(*item.name, scope, false);
            for (auto &bound : item.bounds)
                compileExpression(bound.get(), scope);
        }
        break;
    case StmtKind::Erase:
        for (auto &name : static_cast<EraseStmt &>(statement).names)
            bindName(*name, scope, false);
        break;
    case StmtKind::Const:
        // Module-level constants were declared up front.
        if (scope) {
            // A local Const joins the scope only here, at its place in the body.
            for (auto &item : static_cast<ConstStmt &>(statement).items)
                declareConstant(item, scope);
        }
        break;
    // Exit and On Error hold no names.
    case StmtKind::Exit:
    case StmtKind::OnError:
        break;
    }
}

void Compiler::compileExpression(Expr *expression, Scope *scope)
{
    // Null is accepted so optional parts, such as a missing For step or Case upper bound, can be
    // passed straight in.
    if (!expression)
        return;
    switch (expression->kind) {
    case ExprKind::Literal:
        return;
    case ExprKind::New:
        // New only records its module; its class name is not bound here.
        static_cast<NewExpr &>(*expression).module = &m_module;
        return;
    case ExprKind::Name:
        bindName(static_cast<NameExpr &>(*expression), scope, false);
        return;
    case ExprKind::Member: {
        auto &member = static_cast<MemberExpr &>(*expression);
        // Only the object is bound; the member name after the dot is not bound here.
        if (member.object)
            compileExpression(member.object.get(), scope);
        else if (m_withDepth == 0)
            fail(err::InvalidReference, member.line, member.column, QStringLiteral("Invalid or unqualified reference"));
        return;
    }
    case ExprKind::Call: {
        auto &call = static_cast<CallExpr &>(*expression);
        // (f)(x) calls f as f(x) does.
        Expr *callee = call.callee.get();
        while (callee->kind == ExprKind::Paren)
            callee = static_cast<ParenExpr &>(*callee).inner.get();
        if (callee->kind == ExprKind::Name)
            bindName(static_cast<NameExpr &>(*callee), scope, true);
        else
            compileExpression(callee, scope);
        for (auto &arg : call.args)
            compileExpression(arg.get(), scope);
        return;
    }
    case ExprKind::Unary:
        compileExpression(static_cast<UnaryExpr &>(*expression).operand.get(), scope);
        return;
    case ExprKind::Binary: {
        auto &binary = static_cast<BinaryExpr &>(*expression);
        compileExpression(binary.left.get(), scope);
        compileExpression(binary.right.get(), scope);
        // Records which sides are literals or constants. Example: x = "1" sets only
        // RightIsLiteral.
        binary.compareFlags = (isLiteral(binary.left.get()) ? vb::LeftIsLiteral : 0)
                              | (isLiteral(binary.right.get()) ? vb::RightIsLiteral : 0);
        return;
    }
    case ExprKind::Paren:
        compileExpression(static_cast<ParenExpr &>(*expression).inner.get(), scope);
        return;
    }
}

} // namespace

void compileProgram(Environment &environment, Module &module, Program &program)
{
    // Each call uses a fresh Compiler, so no pending names or ReDim lists cross from one text to
    // another.
    Compiler(environment, module, program).compile();
}

void compileFragment(Environment &environment, Module &module, Program &program, Procedure *procedure, Expr *expression)
{
    // A fresh Compiler here as well; procedure, when non-null, is the running procedure whose
    // slots the fragment shares.
    Compiler(environment, module, program).compileFragment(procedure, expression);
}

} // namespace script::vbs
