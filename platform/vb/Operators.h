#pragma once

#include "platform/vb/Variant.h"
#include "platform/vb/VbGlobal.h"

namespace vb {

// VBScript's operators, with its type promotion (a result that overflows its type moves
// to the next wider one: Byte → Integer → Long → Double; a Decimal meeting any number
// gives a Decimal, also for /), Null propagation, and errors
// (division by zero 11, overflow 6, type mismatch 13). Objects take part through their
// default member.
DRC_VB_EXPORT Variant add(const Variant &left, const Variant &right);         // +  (two texts concatenate)
DRC_VB_EXPORT Variant subtract(const Variant &left, const Variant &right);    // -
DRC_VB_EXPORT Variant multiply(const Variant &left, const Variant &right);    // *
DRC_VB_EXPORT Variant divide(const Variant &left, const Variant &right);      // /
DRC_VB_EXPORT Variant intDivide(const Variant &left, const Variant &right);   // '\'
DRC_VB_EXPORT Variant modulo(const Variant &left, const Variant &right);      // Mod
DRC_VB_EXPORT Variant power(const Variant &left, const Variant &right);       // ^
DRC_VB_EXPORT Variant concat(const Variant &left, const Variant &right);      // &  (Null counts as "" unless both are Null)
DRC_VB_EXPORT Variant negate(const Variant &value);                           // unary -
DRC_VB_EXPORT Variant logicalNot(const Variant &value);                       // Not
// Bitwise on integers, logical on Booleans. Null And 0 is 0, Null Or -1 is -1
// (so Null And False is False and Null Or True is True); otherwise Null gives Null.
DRC_VB_EXPORT Variant logicalAnd(const Variant &left, const Variant &right);  // And
DRC_VB_EXPORT Variant logicalOr(const Variant &left, const Variant &right);   // Or
DRC_VB_EXPORT Variant logicalXor(const Variant &left, const Variant &right);  // Xor
DRC_VB_EXPORT Variant logicalEqv(const Variant &left, const Variant &right);  // Eqv
DRC_VB_EXPORT Variant logicalImp(const Variant &left, const Variant &right);  // Imp

enum CompareFlag : int {
    BinaryCompare = 0,
    // Texts compared without regard to case.
    TextCompare = 1,
    // The operand is a literal in the script. VBScript compares a text with a number
    // literal as numbers, and a number with a text literal as texts; otherwise a number
    // is less than any text.
    LeftIsLiteral = 2,
    RightIsLiteral = 4,
};

enum class Comparison { Less = -1, Equal = 0, Greater = 1, Null = 2 };

// Null on either side gives Comparison::Null; Empty is 0 against numbers and "" against
// texts; Booleans and dates compare as numbers.
DRC_VB_EXPORT Comparison compare(const Variant &left, const Variant &right, int flags = BinaryCompare);

// The comparison operators: Boolean, or Null when either side is Null.
DRC_VB_EXPORT Variant equal(const Variant &left, const Variant &right, int flags = BinaryCompare);
DRC_VB_EXPORT Variant notEqual(const Variant &left, const Variant &right, int flags = BinaryCompare);
DRC_VB_EXPORT Variant less(const Variant &left, const Variant &right, int flags = BinaryCompare);
DRC_VB_EXPORT Variant lessEqual(const Variant &left, const Variant &right, int flags = BinaryCompare);
DRC_VB_EXPORT Variant greater(const Variant &left, const Variant &right, int flags = BinaryCompare);
DRC_VB_EXPORT Variant greaterEqual(const Variant &left, const Variant &right, int flags = BinaryCompare);

// Is: both sides must be objects (error 424); Nothing Is Nothing is True.
DRC_VB_EXPORT bool isSameObject(const Variant &left, const Variant &right);

// The truth of a condition (If, While, Do): Null counts as False, as in VBScript;
// texts must be "True", "False" or numbers (error 13 otherwise).
DRC_VB_EXPORT bool isTrue(const Variant &condition);

} // namespace vb
