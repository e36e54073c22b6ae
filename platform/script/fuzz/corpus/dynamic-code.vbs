Function Twice(x) Twice = x * 2 End Function
Sub Run() Dim f, y : Set f = GetRef("Twice") : y = f(2) : Call (Twice)(y) End Sub
ExecuteGlobal "Function G(a) : G = a & ""g"" : End Function"
Execute "x = 5 : y = x + 1" : z = Eval("x * y = 30")
If z Then Stop
if false then : if false then x=1 else x=2 end if
x = 2 => 1 : y = 1 =< 2 : w = "x" &hi & (&h01or&h02) & &h10& & -3^2 & 1e-400
For x = "1" To 2 Step "1" : s = s + LenB(ChrB(65) & ChrB(0)) + AscB(MidB("AB", 3, 1)) + RGB(1, 2, 3) + Timer : Next
If True Then
  Sub Inner() x = 7 End Sub
End If
