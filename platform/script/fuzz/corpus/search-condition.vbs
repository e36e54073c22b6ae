Function drSQLSearchResult
   Dim szSQL 
   szSQL = ""
   szSQL = "KDNR = " & Source.Fields("KDNR")

   drSQLSearchResult = szSQL
End Function
