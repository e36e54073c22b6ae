Class Counter
  Private m_count
  Public Default Property Get Count()
    Count = m_count
  End Property
  Public Property Let Count(ByVal value)
    m_count = value
  End Property
  Private Sub Class_Initialize()
    m_count = 0
  End Sub
  Public Function Add(ByRef x)
    x = x + 1 : Add = x
  End Function
End Class
Sub MySub(a, ByVal b, ByRef c)
  Dim o
  Set o = New Counter
  o.Count = a + b
  If o Is Nothing Or Not IsObject(o) Then Exit Sub
  c = o.Add(c)
End Sub
Function Fact(n)
  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function
Rem a comment
x = Fact(5) ' trailing comment
