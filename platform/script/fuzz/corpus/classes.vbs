Class Node
  Public Next_, Value
  Private m_items(3), m_list()
  Private Const Limit = 3
  Public Default Property Get Item(i)
    If i > Limit Then Exit Property
    Item = m_items(i)
  End Property
  Public Property Let Item(i, v)
    m_items(i) = v
  End Property
  Public Property Set Link(o)
    Set Next_ = o
  End Property
  Private Sub Class_Initialize() : Value = 0 : End Sub
  Private Sub Class_Terminate()
    Set Next_ = Nothing
  End Sub
  Function Self() : Set Self = Me : End Function
End Class
Dim n : Set n = New Node
Set n.Link = New Node
n(1) = "a" : n.Item(2) = n(1) & Me
If TypeName(n.Self) = "Node" Then Set n = Nothing
