-- Demo declarations, the same for both engines. Declaration 1 has a fiscal
-- partner, declaration 2 has none; both hold lines of their declarants and
-- the host's end-totals rows.
-- Loaded into a fresh database, whose generated keys start at 1: the
-- declarations get the IDs 1, 2 and 3 that the lines below refer to.

INSERT INTO Belplichtige (CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER) VALUES ('J. de Vries', 'M. de Vries-Jansen', 'J');
INSERT INTO Belplichtige (CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER) VALUES ('A. Ó Briain', '', 'N');
INSERT INTO Belplichtige (CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER) VALUES ('K. Bakker', 'L. Bakker-Smit', 'J');

INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (1, '1', 'Terugbetaalde alimentatie', 1200, '1');
INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (1, '2', 'Restitutie ziektekosten', 350, '1');
INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (1, '4', 'Teruggekregen studiekosten', 875, '2');
INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (2, '1', 'Premie lijfrente terug', 2500, '1');
INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (2, '3', 'Oude regeling', -40, '1');

INSERT INTO TotOntvangen (ID, T_CAT1, T_CAT2) VALUES (1, 1200, 350);
INSERT INTO P_TotOntvangen (ID, T_CAT4) VALUES (1, 875);
INSERT INTO TotOntvangen (ID, T_CAT1, T_CAT3) VALUES (2, 2500, -40);

INSERT INTO B_Totalen (ID, GERESTITUEERDE) VALUES (1, 1550);
INSERT INTO P_Totalen (ID, GERESTITUEERDE) VALUES (1, 875);
INSERT INTO B_Totalen (ID, GERESTITUEERDE) VALUES (2, 2460);
INSERT INTO B_Totalen (ID) VALUES (3);
INSERT INTO P_Totalen (ID) VALUES (3);
