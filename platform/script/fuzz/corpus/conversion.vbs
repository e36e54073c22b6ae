' **********************************************************
'Visual Basic Konvertierungsscript
' **********************************************************
Function drConvertMain()
	Destination.Fields("T1") = Left(Source.Fields("S1"),50)
	Destination.Fields("T2") = Left(Source.Fields("S2"),50)
	Destination.Fields("T3") = Left(Source.Fields("S3"),50)
	Destination.Fields("T4") = Left(Source.Fields("S4"),50)
	Destination.Fields("T5") = Left(Source.Fields("S5"),50)
	Destination.Fields("T6") = Left(Source.Fields("S6"),50)
	Destination.Fields("T7") = Left(Source.Fields("S7"),50)
	Destination.Fields("T8") = Left(Source.Fields("S8"),50)
	Destination.Fields("T9") = Left(Source.Fields("S9"),50)
	Destination.Fields("T10") = Left(Source.Fields("S10"),50)
	Destination.Fields("Betrag") = Source.Fields("Betrag")
End Function
