Option Explicit
Const Limit = 10, Name = "x"
Dim i, j, s, arr(3), d
ReDim Preserve arr(5)
For i = 1 To Limit Step 2
  If i Mod 3 = 0 Then
    s = s & i
  ElseIf i > 7 Then Exit For
  Else
    s = s + 1
  End If
Next
Do While j < 5 : j = j + 1 : Loop
Do
  j = j - 1
Loop Until j <= 0
While j < 2
  j = j + 1
Wend
Select Case s
  Case 1, 2 : s = "a"
  Case Else s = Empty
End Select
For Each d In arr
  Set d = Nothing
Next
On Error Resume Next
Err.Raise 5
If Err.Number <> 0 Then Err.Clear
s = #12/31/2002# + &H1F - 1.5E3 * (2 ^ 3) \ 4
s = "quote "" inside" & vbCrLf & _
    "continued"
With Destination.Fields("A")
  .Value = Null
End With
Call MySub(1, (2), "three")
