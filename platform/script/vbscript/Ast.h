#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "platform/com/Member.h"
#include "platform/com/StableLookup.h"
#include "platform/vb/Variant.h"

struct QMetaObject;

namespace script::vbs {

struct Builtin;
struct Procedure;
struct Module;
struct ClassDecl;
struct ClassMember;

// The syntax tree of one added text. The compiler annotates it in place (name bindings,
// slots, folded constants), so that running it needs no lookup by text.

enum class ExprKind : std::uint8_t { Literal, Name, Member, Call, Unary, Binary, Paren, New };

enum class UnaryOp : std::uint8_t { Negate, Plus, Not };

enum class BinaryOp : std::uint8_t {
    Power, Multiply, Divide, IntDivide, Mod, Add, Subtract, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp,
};

struct Expr
{
    Expr(ExprKind k, int l, int c) : kind(k), line(l), column(c) {}
    virtual ~Expr() = default;
    ExprKind kind;
    int line;
    int column;
    int depth = 1;   // of the subtree, which the parser keeps within its nesting limit
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr
{
    LiteralExpr(int l, int c, vb::Variant v) : Expr(ExprKind::Literal, l, c), value(std::move(v)) {}
    vb::Variant value;
};

// What a name stands for, decided when compiling; Unresolved names are looked up again
// the first time they run (a procedure may call code that a later text adds).
enum class Binding : std::uint8_t {
    Unresolved,
    Local,         // slot of the running procedure's frame
    Variable,      // module-level variable, constant or named object: `variable`
    Constant,      // folded value: `constant`
    Procedure,     // `procedure`
    Builtin,       // `builtin`
    ObjectMember,  // member of a named object added with its members: `variable` + `member`
    Intrinsic,     // engine-level function: `intrinsic`
    FunctionResult,// the running function's own name: its result slot
    Field,         // a variable of the running method's object: `slot`
    ClassMember,   // a procedure or property of the running method's object: `classMember`
    Me,            // the running method's object
};

enum class Intrinsic : std::uint8_t { None, CreateObject, Eval, Execute, ExecuteGlobal, GetRef, NotSupported };

struct NameExpr : Expr
{
    NameExpr(int l, int c, QString n) : Expr(ExprKind::Name, l, c), name(std::move(n)), lowerName(name.toLower()) {}
    QString name;
    QString lowerName;

    Binding binding = Binding::Unresolved;
    bool readOnly = false;      // constants and named objects
    int slot = -1;              // Local / FunctionResult; for Unresolved in a procedure: its fallback slot
    vb::Variant *variable = nullptr;
    vb::Variant constant;
    Procedure *const *procedure = nullptr;   // through the module's entry: a later definition wins
    const ClassMember *classMember = nullptr;
    const Builtin *builtin = nullptr;
    Intrinsic intrinsic = Intrinsic::None;
    Module *module = nullptr;   // where an Unresolved name is looked up
    bool optionExplicit = false; // an Unresolved name that stays unknown is error 500
    // ObjectMember: the member resolved for the named object's class.
    com::Member member;
};

struct MemberExpr : Expr
{
    MemberExpr(int l, int c, ExprPtr o, QString n) : Expr(ExprKind::Member, l, c), object(std::move(o)), name(std::move(n)) {}
    ExprPtr object;   // null: the object of the enclosing With
    QString name;
    // The member looked up for the last object's class.
    const QMetaObject *cachedClass = nullptr;
    com::Member cachedMember;
    // The same for an object of a script's class.
    const ClassDecl *cachedDecl = nullptr;
    const ClassMember *cachedClassMember = nullptr;
};

// What a member call with constant arguments answered (`Source.Fields("Name")`), kept
// while the object that answered says the answer holds: a job's script asks for the same
// fields record after record.
struct KeptLookup
{
    QObject *object = nullptr;    // whose member was called
    vb::Variant answer;
    com::LookupValidity validity;
};

struct CallExpr : Expr
{
    CallExpr(int l, int c, ExprPtr f) : Expr(ExprKind::Call, l, c), callee(std::move(f)) {}
    ExprPtr callee;               // a NameExpr, a MemberExpr, or any other expression
    std::vector<ExprPtr> args;    // a null entry is an argument left out
    std::unique_ptr<KeptLookup> kept;   // for a member call whose arguments are all literals
};

struct UnaryExpr : Expr
{
    UnaryExpr(int l, int c, UnaryOp o, ExprPtr e) : Expr(ExprKind::Unary, l, c), op(o), operand(std::move(e)) {}
    UnaryOp op;
    ExprPtr operand;
};

struct BinaryExpr : Expr
{
    BinaryExpr(int l, int c, BinaryOp o, ExprPtr a, ExprPtr b)
        : Expr(ExprKind::Binary, l, c), op(o), left(std::move(a)), right(std::move(b)) {}
    BinaryOp op;
    ExprPtr left;
    ExprPtr right;
    int compareFlags = 0;   // vb::CompareFlag for literal operands
};

// (expr): kept so that a variable in parentheses passes by value.
struct ParenExpr : Expr
{
    ParenExpr(int l, int c, ExprPtr e) : Expr(ExprKind::Paren, l, c), inner(std::move(e)) {}
    ExprPtr inner;
};

struct NewExpr : Expr
{
    NewExpr(int l, int c, QString n) : Expr(ExprKind::New, l, c), className(std::move(n)), lowerName(className.toLower()) {}
    QString className;
    QString lowerName;
    Module *module = nullptr;            // where the class is looked up
    const ClassDecl *classDecl = nullptr; // once found
};

enum class StmtKind : std::uint8_t {
    Assign, Call, If, Select, For, ForEach, Do, With, Exit, OnError, Dim, ReDim, Erase, Const,
};

struct Stmt
{
    Stmt(StmtKind k, int l, int c) : kind(k), line(l), column(c) {}
    virtual ~Stmt() = default;
    StmtKind kind;
    int line;
    int column;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt
{
    AssignStmt(int l, int c) : Stmt(StmtKind::Assign, l, c) {}
    ExprPtr target;
    ExprPtr value;
    bool isSet = false;
};

struct CallStmt : Stmt
{
    CallStmt(int l, int c) : Stmt(StmtKind::Call, l, c) {}
    ExprPtr call;   // a CallExpr, or a name or member called without arguments
};

struct IfStmt : Stmt
{
    IfStmt(int l, int c) : Stmt(StmtKind::If, l, c) {}
    struct Branch
    {
        int line = 0;     // of its If or ElseIf, where a failing condition is reported
        int column = 0;
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct CaseTest
{
    enum Kind : std::uint8_t { Value, Range, Compare } kind = Value;
    ExprPtr value;    // Value, Range (lower), Compare
    ExprPtr upper;    // Range
    BinaryOp op = BinaryOp::Equal;  // Compare (Case Is < 5)
};

struct SelectStmt : Stmt
{
    SelectStmt(int l, int c) : Stmt(StmtKind::Select, l, c) {}
    struct Clause
    {
        int line = 0;     // of its Case, where a failing test is reported
        int column = 0;
        std::vector<CaseTest> tests;
        Block body;
    };
    ExprPtr subject;
    std::vector<Clause> clauses;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt : Stmt
{
    ForStmt(int l, int c) : Stmt(StmtKind::For, l, c) {}
    ExprPtr variable;   // a NameExpr
    ExprPtr from;
    ExprPtr to;
    ExprPtr step;       // may be null
    Block body;
};

struct ForEachStmt : Stmt
{
    ForEachStmt(int l, int c) : Stmt(StmtKind::ForEach, l, c) {}
    ExprPtr variable;   // a NameExpr
    ExprPtr collection;
    Block body;
};

// Do/Loop and While/Wend.
struct DoStmt : Stmt
{
    DoStmt(int l, int c) : Stmt(StmtKind::Do, l, c) {}
    ExprPtr condition;  // null: no condition
    bool isUntil = false;
    bool testFirst = true;
    bool isWhileWend = false;   // Exit Do passes through it
    int conditionLine = 0;      // of the Do, While or Loop that holds the condition
    int conditionColumn = 0;
    Block body;
};

struct WithStmt : Stmt
{
    WithStmt(int l, int c) : Stmt(StmtKind::With, l, c) {}
    ExprPtr object;
    Block body;
};

struct ExitStmt : Stmt
{
    enum What : std::uint8_t { Sub, Function, For, Do, Property };
    ExitStmt(int l, int c, What w) : Stmt(StmtKind::Exit, l, c), what(w) {}
    What what;
};

struct OnErrorStmt : Stmt
{
    OnErrorStmt(int l, int c, bool r) : Stmt(StmtKind::OnError, l, c), resumeNext(r) {}
    bool resumeNext;
};

struct DimStmt : Stmt
{
    DimStmt(int l, int c) : Stmt(StmtKind::Dim, l, c) {}
    struct Variable
    {
        std::unique_ptr<NameExpr> name;
        bool isArray = false;
        std::vector<ExprPtr> bounds;   // empty with isArray: a dynamic array "a()"
    };
    std::vector<Variable> variables;
};

struct ReDimStmt : Stmt
{
    ReDimStmt(int l, int c) : Stmt(StmtKind::ReDim, l, c) {}
    struct Item
    {
        std::unique_ptr<NameExpr> name;
        std::vector<ExprPtr> bounds;
    };
    bool preserve = false;
    std::vector<Item> items;
};

struct EraseStmt : Stmt
{
    EraseStmt(int l, int c) : Stmt(StmtKind::Erase, l, c) {}
    std::vector<std::unique_ptr<NameExpr>> names;
};

struct ConstStmt : Stmt
{
    ConstStmt(int l, int c) : Stmt(StmtKind::Const, l, c) {}
    struct Item
    {
        std::unique_ptr<NameExpr> name;
        ExprPtr value;
    };
    std::vector<Item> items;
};

struct Parameter
{
    QString name;
    bool byRef = true;
};

enum class ProcedureKind : std::uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Procedure
{
    QString name;
    QString lowerName;
    ProcedureKind kind = ProcedureKind::Sub;
    bool isFunction = false;   // has a result: Function and Property Get
    bool isPublic = true;
    bool isDefault = false;
    ClassDecl *owner = nullptr;   // the class of a method
    int line = 0;
    int column = 0;
    std::vector<Parameter> params;
    Block body;

    // Filled by the compiler. Slots: the parameters, the result, then the locals.
    int slotCount = 0;
    int resultSlot = 0;
    Module *module = nullptr;
    const QString *code = nullptr;   // the text it came from, for error reports
    // Names of the slots and local constants, for Eval and Execute in the procedure.
    QHash<QString, int> slotNames;
    QHash<QString, vb::Variant> constants;
};

// A member of a class as code outside its methods reaches it: a variable, or the
// procedures behind one name (a Sub or Function, or up to three Property procedures).
struct ClassMember
{
    QString name;
    bool isPublic = true;
    int field = -1;   // slot of a variable
    Procedure *method = nullptr;
    Procedure *get = nullptr;
    Procedure *let = nullptr;
    Procedure *set = nullptr;
};

// Class ... End Class.
struct ClassDecl
{
    QString name;
    QString lowerName;
    int line = 0;
    int column = 0;
    struct Field
    {
        std::unique_ptr<NameExpr> name;
        bool isPublic = true;
        bool isArray = false;
        std::vector<ExprPtr> bounds;   // empty with isArray: a dynamic array
        std::vector<int> upperBounds;  // the bounds folded by the compiler
    };
    std::vector<Field> fields;
    std::vector<std::unique_ptr<ConstStmt>> constants;
    std::vector<std::unique_ptr<Procedure>> methods;

    // Filled by the compiler.
    QHash<QString, ClassMember> members;   // by lower-case name
    QHash<QString, vb::Variant> constantValues;
    int fieldCount = 0;
    const ClassMember *defaultMember = nullptr;
    Procedure *initialize = nullptr;
    Procedure *terminate = nullptr;
    Module *module = nullptr;
    const QString *code = nullptr;
};

// One added text.
struct Program
{
    QString code;
    bool optionExplicit = false;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassDecl>> classes;
    Block statements;   // top-level code, which runs once when the text is added
    ExprPtr expression; // what Eval evaluates, instead of statements
};

} // namespace script::vbs
