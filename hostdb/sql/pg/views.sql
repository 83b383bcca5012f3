-- Host database on the PostgreSQL server: the views the module reads, with
-- the rows and columns of the embedded database's views (../views.sql).

-- Slaughter lots behind the dispatched boxes: one row per box that has a
-- production lot entry, with the columns the slaughter summary filters on.
-- It reads its tables with the reader's rights (security_invoker), so it
-- shows only what the dispatch report would show the session user: the
-- server's row rules (row_rules.sql) leave only the orders, items and boxes
-- of the user's companies and, by the company's order-entry filter mode, of
-- the user's sales regions or sales teams.
CREATE VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO WITH (security_invoker = true) AS
SELECT IPL.ID_ITEM_PEDIDO_LOTE,
       IPL.NUMERO_CAIXA,
       IPL.DATA_MOVIMENTACAO,
       PED.SEQUENCIAL_PEDIDO,
       PED.SEQUENCIAL_ROMANEIO,
       PED.CODIGO_EMPRESA,
       PED.SEQUENCIAL_REGIAO_VENDA,
       PED.ID_EQUIPE_VENDA,
       PED.CODIGO_REPRESENTANTE,
       PED.CODIGO_CLIENTE,
       PED.DATA_FATURAMENTO,
       PRD.CODIGO_PRODUTO,
       LIN.CODIGO_LINHA,
       LE.DATA_IMPRESSA,
       LE.DATA_ETIQUETA,
       LE.DATA_VALIDADE,
       LE.DATA_ABATE AS DATA_ABATE_LOTE_ENTRADA,
       COALESCE(LA.NUMERO_LOTE, LE.NUMERO_LOTE) AS NUMERO_LOTE,
       CAST(CASE WHEN LE.ORIGEM = 'E' THEN 'Entrada de terceiros'
                 ELSE COALESCE(LA.ORIGEM, 'Abate próprio') END AS VARCHAR(100)) AS ORIGEM,
       ITPCP.ID_TABELA_PCP
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
  JOIN KORVA_VEN.ITEM_PEDIDO ITP ON ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.PRODUTO PRD ON PRD.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.LINHA LIN ON LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  LEFT JOIN KORVA_PCP.ITEM_TABELA_PCP ITPCP ON ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP
  LEFT JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
  LEFT JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
  LEFT JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE;
