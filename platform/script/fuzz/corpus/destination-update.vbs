Function drSQLDestinationUpdate
   Dim szSQL 
 szSQL = "ID" = Source.Fields("ID")

   drSQLDestinationUpdate = szSQL
End Function
