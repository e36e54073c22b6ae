Dim IdentKey
Sub SetIdentKey(szGUID)
     IdentKey = szGUID 
end Sub

Dim RecordCount
Sub SetRecordCount(inValue)
     RecordCount = inValue 
end Sub

